// Looking up names ignoring letter case while folders change: listings kept
// between look-ups must never hide a change, by this process or another one.
#include "platform/folder_listing_cache.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <time.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "platform/staged_file.h"
#include "platform_test_helpers.h"
#include "support/temp_folder.h"

namespace rendalix::platform {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;
using Names = std::vector<std::string>;

// The name a look-up ignoring case finds in the temp folder.
std::string Found(const TempFolder& temp, std::string_view name) {
    return ToNativePath(temp.u16(name)).filename().native();
}

// Dates the folder's last change a minute back, as for a folder nobody has
// touched for a while: a listing read now is kept until the folder changes.
void MakeFolderLookOld(const fs::path& folder) {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    const timespec times[2] = {{0, UTIME_OMIT}, {now.tv_sec - 60, 123456789}};
    ASSERT_EQ(utimensat(AT_FDCWD, folder.c_str(), times, 0), 0);
}

// Whether the folder is dated back before the first look-up, or was just changed.
enum class FolderAge { Old, JustChanged };

std::string AgeName(const ::testing::TestParamInfo<FolderAge>& info) {
    return info.param == FolderAge::Old ? "OldFolder" : "JustChangedFolder";
}

class FolderListingTest : public ::testing::TestWithParam<FolderAge> {
  protected:
    void Settle() {
        if (GetParam() == FolderAge::Old) MakeFolderLookOld(temp_.path());
    }

    TempFolder temp_;
};

INSTANTIATE_TEST_SUITE_P(Platform, FolderListingTest,
                         ::testing::Values(FolderAge::Old, FolderAge::JustChanged), AgeName);

TEST_P(FolderListingTest, SeesFilesOthersCreateOrRemoveAfterALookUp) {
    temp_.Write("Alpha.txt", "a");
    temp_.Write("readme.TXT", "r");
    Settle();
    EXPECT_EQ(Found(temp_, "ALPHA.TXT"), "Alpha.txt");
    EXPECT_EQ(Found(temp_, "BETA.TXT"), "BETA.TXT");  // not there yet: stays as given
    EXPECT_EQ(Found(temp_, "README.txt"), "readme.TXT");

    // Another program changes the folder right after the look-ups.
    temp_.Write("Beta.txt", "b");
    temp_.Write("ReadMe.txt", "r");  // comes before "readme.TXT" in byte order
    fs::remove(temp_.path() / "Alpha.txt");

    EXPECT_EQ(Found(temp_, "BETA.TXT"), "Beta.txt");
    EXPECT_EQ(Found(temp_, "README.txt"), "ReadMe.txt");
    EXPECT_EQ(Found(temp_, "ALPHA.TXT"), "ALPHA.TXT");
}

TEST_P(FolderListingTest, FindsTheFirstInByteOrderAgainAndAgain) {
    // Created out of order; upper-case letters come first in byte order.
    for (const char* name : {"rEADME.TXT", "readme.TXT", "README.txt", "ReadMe.txt"}) {
        temp_.Write(name, name);
    }
    temp_.Write("Sub/Page.htm", "p");
    Settle();
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        EXPECT_EQ(Found(temp_, "readme.txt"), "README.txt");
        EXPECT_EQ(Found(temp_, "ReadMe.txt"), "ReadMe.txt");  // an exact match wins
        EXPECT_EQ(Found(temp_, "rEADME.TXT"), "rEADME.TXT");
        EXPECT_EQ(ToNativePath(temp_.u16("SUB/PAGE.HTM")), temp_.path() / "Sub/Page.htm");
    }
}

TEST_P(FolderListingTest, SeesAFolderReplacedByAnother) {
    temp_.Write("Out/Old.rtf", "o");
    Settle();
    EXPECT_EQ(ToNativePath(temp_.u16("out/OLD.RTF")), temp_.path() / "Out/Old.rtf");
    fs::rename(temp_.path() / "Out", temp_.path() / "Gone");
    temp_.Write("Out/New.rtf", "n");
    EXPECT_EQ(ToNativePath(temp_.u16("out/OLD.RTF")), temp_.path() / "Out/OLD.RTF");
    EXPECT_EQ(ToNativePath(temp_.u16("out/NEW.RTF")), temp_.path() / "Out/New.rtf");
}

// A file system may keep the folder's time unchanged when it changes again
// within one clock tick, or within a second where it keeps whole seconds. The
// folder's time is put back after each change, as such a file system would.
TEST(PlatformFolderListingTest, ReadsAgainAFolderChangedInTheTickOfItsLastChange) {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    struct Case {
        const char* name;
        timespec modified;
    };
    const Case cases[] = {
        {"the folder's time is still to come", {now.tv_sec + 3600, 5}},
        {"whole seconds, changed a second ago", {now.tv_sec - 1, 0}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        TempFolder temp;
        const timespec times[2] = {{0, UTIME_OMIT}, row.modified};
        const auto keepFolderTime = [&] {
            ASSERT_EQ(utimensat(AT_FDCWD, temp.path().c_str(), times, 0), 0);
        };
        temp.Write("first.txt", "1");
        keepFolderTime();
        EXPECT_EQ(Found(temp, "FIRST.TXT"), "first.txt");
        temp.Write("second.txt", "2");
        keepFolderTime();
        EXPECT_EQ(Found(temp, "SECOND.TXT"), "second.txt");
        fs::remove(temp.path() / "second.txt");
        keepFolderTime();
        EXPECT_EQ(Found(temp, "SECOND.TXT"), "SECOND.TXT");
    }
}

// When a kept listing may be trusted to notice later changes by the folder's
// time alone. Kernels with multigrain timestamps stamp a change after a look
// at the time with the fine clock, ahead of the coarse one; without this rule
// a folder written to steadily would be read again at every look-up.
TEST(PlatformFolderListingTest, TrustsAFolderTimeOnlyWhereLaterChangesMustShow) {
    const FileClocks now{{1000, 500'000'000}, {1000, 503'000'000}};
    struct Case {
        const char* name;
        timespec modified;
        bool trusted;
    };
    const Case cases[] = {
        {"stamped in an earlier tick", {1000, 496'000'000}, true},
        {"stamped in the current tick", {1000, 500'000'000}, false},
        {"stamped with the fine clock", {1000, 501'000'000}, true},
        {"stamped at the fine clock's time", {1000, 503'000'000}, true},
        {"ahead of every clock here", {1000, 503'000'001}, false},
        {"an hour ahead", {4600, 5}, false},
        {"whole seconds, a second ago", {999, 0}, false},
        {"whole seconds, a minute ago", {940, 0}, true},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(LaterChangesShow(row.modified, now), row.trusted);
    }
}

// Our own writes go into the kept listing: a later write of the same name in
// another letter case must replace the file, never add a second one.
TEST_P(FolderListingTest, OwnWritesAreFoundInAnyCase) {
    for (const bool namedStaging : {false, true}) {
        SCOPED_TRACE(namedStaging ? "named staging" : "unnamed staging");
        TempFolder temp;
        std::optional<ScopedNamedStagingOnly> namedOnly;
        if (namedStaging) namedOnly.emplace();
        temp.Write("source.bin", "static");
        if (GetParam() == FolderAge::Old) MakeFolderLookOld(temp.path());
        EXPECT_EQ(Found(temp, "Result-0.rtf"), "Result-0.rtf");  // reads the listing

        Names expected = {"Copied.bin", "Folder"};
        for (int i = 0; i < 5; ++i) {
            const std::string name = "Result-" + std::to_string(i) + ".rtf";
            ASSERT_TRUE(WriteFileWhole(temp.u16(name), "first"));
            expected.push_back(name);
        }
        ASSERT_TRUE(CopyFileIfAbsent(temp.u16("source.bin"), temp.u16("Copied.bin")));
        ASSERT_TRUE(CreateFolder(temp.u16("Folder")));
        for (int i = 0; i < 5; ++i) {
            ASSERT_TRUE(WriteFileWhole(temp.u16("RESULT-" + std::to_string(i) + ".RTF"), "second"));
        }
        EXPECT_FALSE(CopyFileIfAbsent(temp.u16("source.bin"), temp.u16("COPIED.BIN")));
        EXPECT_TRUE(CreateFolder(temp.u16("FOLDER")));
        EXPECT_TRUE(IsFolder(temp.u16("folder")));

        expected.push_back("source.bin");
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(test::NamesIn(temp.path()), expected);
        EXPECT_EQ(temp.Read("Result-3.rtf"), "second");
    }
}

}  // namespace
}  // namespace rendalix::platform
