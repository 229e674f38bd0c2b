#include "conversion/static_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/file_context.h"
#include "support/temp_folder.h"

namespace rendalix::testing {
namespace {

namespace fs = std::filesystem;
using description::DescriptionFile;

// Reads as a run of its own would.
DescriptionFile LoadDescription(std::u16string_view path) {
    platform::FileContext files;
    return DescriptionFile::Load(files, path);
}

// Copies as a run of its own would.
void CopyStaticFiles(std::u16string resultFolder, const DescriptionFile& description) {
    platform::FileContext files;
    conversion::CopyStaticFiles(files, std::move(resultFolder), description);
}

// Every file below the folder, as relative paths with "/".
std::set<std::string> FilesBelow(const fs::path& folder) {
    std::set<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file()) {
            files.insert(entry.path().lexically_relative(folder).generic_string());
        }
    }
    return files;
}

class StaticFilesTest : public ::testing::Test {
  protected:
    // Writes templates/t.ini with the given StaticFiles lines and loads it.
    DescriptionFile Description(const std::vector<std::string>& lines) {
        std::string ini = "[General]\r\nReportType=PolishRTF\r\n[StaticFiles]\r\n";
        for (const std::string& line : lines) ini += line + "\r\n";
        temp.Write("templates/t.ini", ini);
        return LoadDescription(temp.u16("templates/t.ini"));
    }

    TempFolder temp;
};

TEST_F(StaticFilesTest, CopiesEachLineFromTheDescriptionFolder) {
    temp.Write("templates/logo.svg", "<svg/>");
    temp.Write("templates/File1=terms.txt", "terms");
    temp.MakeFolder("result");

    CopyStaticFiles(temp.u16("result/"), Description({"logo.svg", "File1=terms.txt"}));

    EXPECT_EQ(temp.Read("result/logo.svg"), "<svg/>");
    EXPECT_EQ(temp.Read("result/File1=terms.txt"), "terms");
}

TEST_F(StaticFilesTest, ResultFolderWithoutTrailingSeparator) {
    temp.Write("templates/logo.svg", "<svg/>");
    temp.MakeFolder("result");

    CopyStaticFiles(temp.u16("result"), Description({"logo.svg"}));

    EXPECT_EQ(temp.Read("result/logo.svg"), "<svg/>");
}

TEST_F(StaticFilesTest, NeverReplacesAndCreatesNoFolder) {
    temp.Write("templates/kept.txt", "new");
    temp.Write("result/kept.txt", "old");
    temp.Write("templates/twice.txt", "twice");
    temp.Write("templates/img/a.txt", "a");
    temp.Write("templates/img/b.txt", "b");
    temp.Write("templates/pics/c.txt", "c");
    temp.MakeFolder("result/img");

    CopyStaticFiles(temp.u16("result/"), Description({"kept.txt", "twice.txt", "twice.txt",
                                                      "img/a.txt", "img\\b.txt", "pics/c.txt"}));

    EXPECT_EQ(temp.Read("result/kept.txt"), "old");
    EXPECT_EQ(temp.Read("result/twice.txt"), "twice");
    EXPECT_EQ(temp.Read("result/img/a.txt"), "a");
    EXPECT_EQ(temp.Read("result/img/b.txt"), "b");
    EXPECT_FALSE(temp.Exists("result/pics"));
}

TEST_F(StaticFilesTest, LinesThatWouldLeaveTheResultFolderAreNotCopied) {
    temp.Write("outside.txt", "outside");
    temp.Write("templates/outside.txt", "outside");
    temp.Write("templates/inside.txt", "inside");
    temp.Write("templates/sub/stays.txt", "stays");
    temp.MakeFolder("result/sub");
    const std::vector<std::string> refused = {
        "../outside.txt",
        "..\\outside.txt",
        "sub/../../outside.txt",
        "sub\\..\\..\\outside.txt",
        "/outside.txt",
        "\\outside.txt",
        "//server/share/outside.txt",
        "\\\\server\\share\\outside.txt",
        "C:outside.txt",
        "C:\\outside.txt",
        temp.path().string() + "/outside.txt",
#ifdef _WIN32
        // Drive letters and network names that lead to real files here.
        temp.path().string() + "\\outside.txt",
        "\\\\?\\" + temp.path().string() + "\\outside.txt",
        "\\\\localhost\\" + temp.path().string().substr(0, 1) + "$" +
            temp.path().string().substr(2) + "\\outside.txt",
#endif
    };
    std::vector<std::string> lines = refused;
    lines.push_back("sub/../inside.txt");  // climbs, but stays inside
    lines.push_back("./sub/./stays.txt");

    CopyStaticFiles(temp.u16("result/"), Description(lines));

    const std::set<std::string> expected = {"outside.txt",          "templates/outside.txt",
                                            "templates/inside.txt", "templates/sub/stays.txt",
                                            "templates/t.ini",      "result/inside.txt",
                                            "result/sub/stays.txt"};
    EXPECT_EQ(FilesBelow(temp.path()), expected);
}

TEST_F(StaticFilesTest, NothingToCopy) {
    temp.Write("templates/a.txt", "a");
    temp.MakeFolder("result");
    struct Case {
        const char* name;
        std::u16string resultFolder;
        DescriptionFile description;
    };
    const std::vector<Case> cases = {
        {"empty section", temp.u16("result/"), Description({})},
        {"missing description file", temp.u16("result/"),
         LoadDescription(temp.u16("templates/none.ini"))},
        {"empty result folder text", u"", Description({"a.txt"})},
        {"description made without a path", temp.u16("result/"),
         DescriptionFile::FromText(u"[StaticFiles]\r\na.txt\r\n")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CopyStaticFiles(c.resultFolder, c.description);
        EXPECT_TRUE(fs::is_empty(temp.path() / "result"));
    }
}

// A description path without any folder part names a file in the current
// folder, and so do its static files.
TEST_F(StaticFilesTest, BareDescriptionNameCopiesFromTheCurrentFolder) {
    temp.Write("templates/a.txt", "a");
    temp.MakeFolder("result");
    const fs::path previous = fs::current_path();
    fs::current_path(temp.path() / "templates");

    CopyStaticFiles(temp.u16("result/"),
                    DescriptionFile::FromText(u"[StaticFiles]\r\na.txt\r\n", u"t.ini"));

    fs::current_path(previous);
    EXPECT_EQ(temp.Read("result/a.txt"), "a");
}

#ifndef _WIN32
// A static file line is checked three ways: its text may not climb above the
// folder, nor be rooted or name a drive or server, and the folder it lands in
// must lie inside the result folder once links are resolved. Each row is a
// line that only one of the checks refuses: its source is there, and
// without that check it would land in a folder that is there too. (Names
// holding ":" and links made freely: Linux.)
TEST(StaticFileChecksTest, EachCheckAloneRefusesALineTheOthersLetThrough) {
    struct Case {
        const char* check;
        std::string line;
        std::vector<std::string> sources;  // below the description's folder, or the root
        std::vector<std::string> resultFolders;
        bool linkedFolder = false;  // result/l leads to outside/
    };
    // The description is tpl/lib/t.ini and the result folder is x/, so that
    // "a/../../x/f.txt" lands in x/ from either folder, and its source is
    // tpl/x/f.txt, outside the templates' folder.
    const Case cases[] = {
        {"climb", "a/../../x/f.txt", {"tpl/lib/a/", "tpl/x/f.txt"}, {"x/a"}},
        {"climb", "a\\..\\..\\x\\f.txt", {"tpl/lib/a/", "tpl/x/f.txt"}, {"x/a"}},
        {"rooted", "/f.txt", {"tpl/lib/f.txt"}, {}},
        {"rooted", "\\f.txt", {"tpl/lib/f.txt"}, {}},
        {"server", "\\\\server\\share\\f.txt", {"tpl/lib/server/share/f.txt"}, {"x/server/share"}},
        {"server", "//server/share/f.txt", {"tpl/lib/server/share/f.txt"}, {"x/server/share"}},
        {"drive", "C:f.txt", {"tpl/lib/C:f.txt"}, {}},
        {"drive", "C:\\f.txt", {"tpl/lib/C:/f.txt"}, {"x/C:"}},
        {"link", "l/f.txt", {"tpl/lib/l/f.txt"}, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.check) + ": " + c.line);
        TempFolder temp;
        for (const std::string& source : c.sources) {
            if (source.ends_with('/')) {
                temp.MakeFolder(source);
            } else {
                temp.Write(source, "outside");
            }
        }
        temp.MakeFolder("x");
        for (const std::string& folder : c.resultFolders) temp.MakeFolder(folder);
        if (c.linkedFolder) {
            fs::create_directory_symlink(temp.MakeFolder("outside"), temp.path() / "x/l");
        }
        temp.Write("tpl/lib/t.ini", "[StaticFiles]\r\n" + c.line + "\r\n");
        const std::set<std::string> before = FilesBelow(temp.path());

        CopyStaticFiles(temp.u16("x/"), LoadDescription(temp.u16("tpl/lib/t.ini")));

        EXPECT_EQ(FilesBelow(temp.path()), before);
    }
}
#endif

}  // namespace
}  // namespace rendalix::testing
