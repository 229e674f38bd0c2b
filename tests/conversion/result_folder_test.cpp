/*
 * Tests how the default result folder is derived from the environment and how a folder path is
 * created along with its missing parents. Small guards change the process-wide environment or
 * current folder for one test and put it back on scope exit, so these tests must not share a
 * process with others running in parallel threads. The creation tests feed tables of cases through
 * one shared check that prepares folders, makes the call and then inspects the disk.
 */
#include "conversion/result_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/temp_folder.h"

namespace rendalix::testing {
namespace {

namespace fs = std::filesystem;
using conversion::CreateFolderPath;
using conversion::GetDefaultResultFolder;

// Makes a folder the current one for one test, restoring the old one after.
class ScopedCurrentFolder {
  public:
    explicit ScopedCurrentFolder(const fs::path& folder) : previous_(fs::current_path()) {
        fs::current_path(folder);
    }
    ~ScopedCurrentFolder() { fs::current_path(previous_); }
    ScopedCurrentFolder(const ScopedCurrentFolder&) = delete;
    ScopedCurrentFolder& operator=(const ScopedCurrentFolder&) = delete;

  private:
    fs::path previous_;
};

#ifdef _WIN32
TEST(DefaultResultFolder, LiesBelowTheCommonApplicationDataFolder) {
    const char* programData = std::getenv("ProgramData");  // as Windows names it
    ASSERT_NE(programData, nullptr);
    EXPECT_EQ(U8(GetDefaultResultFolder()),
              std::string(programData) + "\\Quenlor Software\\PolishReportTemplates\\");
}
#else
// Sets or removes an environment variable for one test, restoring it after.
class ScopedEnvironment {
  public:
    ScopedEnvironment(const char* name, const char* value) : name_(name) {
        // getenv returns a pointer into the environment that the setenv or unsetenv below may
        // invalidate, so the value is copied first.
        if (const char* old = std::getenv(name)) previous_ = old;
        if (value) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedEnvironment() {
        if (previous_) {
            setenv(name_, previous_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

  private:
    const char* name_;
    // Holds no value when the variable was unset, which differs from being set to an empty string:
    // only then does the destructor remove it.
    std::optional<std::string> previous_;
};

TEST(DefaultResultFolder, LiesBelowTheUserDataFolder) {
    const ScopedEnvironment data("XDG_DATA_HOME", "/home/someone/data");
    EXPECT_EQ(U8(GetDefaultResultFolder()),
              "/home/someone/data/Quenlor Software/PolishReportTemplates/");
}

// With both variables removed, the expected path has nothing before its leading slash, so it stays
// absolute.
TEST(DefaultResultFolder, WithoutUserDataFolderIsRootedAtItsOwnName) {
    const ScopedEnvironment data("XDG_DATA_HOME", nullptr);
    const ScopedEnvironment home("HOME", nullptr);
    EXPECT_EQ(U8(GetDefaultResultFolder()), "/Quenlor Software/PolishReportTemplates/");
}
#endif

// The cases of a table run in order in one temp folder, so each uses folder names of its own; a
// reused name would meet leftovers of an earlier case.
struct FolderCase {
    const char* name;
    std::vector<std::string> existingFolders;  // made before the call
    std::string path;                          // below the temp folder
    bool expected;
    std::vector<std::string> foldersAfter;  // must be folders afterwards
    std::vector<std::string> absentAfter;   // must not exist afterwards
};

class CreateFolderPathTest : public ::testing::Test {
  protected:
    CreateFolderPathTest() { temp.Write("file.txt", "x"); }

    // The path comes separately because tests pass it absolute or relative; the checks on disk
    // resolve the case's names below temp either way.
    void Check(const FolderCase& c, const std::u16string& path) {
        SCOPED_TRACE(c.name);
        for (const std::string& folder : c.existingFolders) temp.MakeFolder(folder);

        EXPECT_EQ(CreateFolderPath(path), c.expected);

        for (const std::string& folder : c.foldersAfter) {
            EXPECT_TRUE(fs::is_directory(temp.path() / folder)) << folder;
        }
        for (const std::string& absent : c.absentAfter) {
            EXPECT_FALSE(temp.Exists(absent)) << absent;
        }
        EXPECT_TRUE(fs::is_regular_file(temp.path() / "file.txt"));
    }

    TempFolder temp;
};

TEST_F(CreateFolderPathTest, AbsolutePaths) {
    // Three names of 120 and two separators make 362 characters, past 260 even without the temp
    // folder's own path, while each name stays under the usual limit of 255 for a single one.
    const std::string longName(120, 'n');
    // An expected true does not promise a folder: an existing file at the path itself gives true,
    // whereas a file in place of a parent gives false.
    const std::vector<FolderCase> cases = {
        {"one missing folder", {}, "one", true, {"one"}, {}},
        {"chain below an existing folder", {"a"}, "a/b/c", true, {"a/b", "a/b/c"}, {}},
        {"trailing slash", {"t"}, "t/u/", true, {"t/u"}, {}},
#ifdef _WIN32
        {"backslashes", {"w"}, "w\\x\\y\\", true, {"w/x/y"}, {}},
#else
        // A backslash separates, and so is in no folder's name.
        {"backslashes", {"w"}, "w\\x\\y\\", true, {"w/x/y"}, {"w\\x"}},
#endif
        {"mixed separators", {}, "m\\n/o", true, {"m/n/o"}, {}},
        {"doubled separator", {}, "d//e", true, {"d/e"}, {}},
        {"already there", {"here/now"}, "here/now", true, {"here/now"}, {}},
        {"existing file", {}, "file.txt", true, {}, {}},
        {"below a file", {}, "file.txt/sub", false, {}, {}},
        {"deep below a file", {}, "file.txt/sub/deeper", false, {}, {}},
        {"longer than 260 characters",
         {},
         longName + "/" + longName + "/" + longName,
         true,
         {longName + "/" + longName + "/" + longName},
         {}},
    };
    for (const FolderCase& c : cases) Check(c, temp.u16(c.path));
}

TEST_F(CreateFolderPathTest, RelativePathsCreateTheirFirstPartToo) {
    // Destroyed before the fixture's temp member, so the process has left the folder by the time
    // temp goes.
    const ScopedCurrentFolder current(temp.path());
    const std::vector<FolderCase> cases = {
        {"single part", {}, "out", true, {"out"}, {}},
        {"two parts", {}, "new/out", true, {"new", "new/out"}, {}},
        {"backslashes and trailing separator", {}, "back\\slash\\", true, {"back/slash"}, {}},
        {"below an existing relative folder", {"have"}, "have/more", true, {"have/more"}, {}},
        {"below a relative file", {}, "file.txt/x", false, {}, {}},
    };
    for (const FolderCase& c : cases) Check(c, U16(c.path));
}

TEST(CreateFolderPath, EmptyPathAndRoot) {
    // An empty path fails, while a bare separator of either kind counts as a root that is already
    // there.
    EXPECT_FALSE(CreateFolderPath(u""));
    EXPECT_TRUE(CreateFolderPath(u"/"));
    EXPECT_TRUE(CreateFolderPath(u"\\"));
}

}  // namespace
}  // namespace rendalix::testing
