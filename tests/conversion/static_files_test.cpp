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

}  // namespace
}  // namespace rendalix::testing
