// What a run sees of its files: each folder as the run first listed it, plus
// the run's own writes; the next run, or another run at the same time, has a
// view of its own.
#include "platform/file_context.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "platform/posix/staged_file.h"
#include "platform_test_helpers.h"
#include "support/one_shot_files.h"
#include "support/posix_file_options.h"
#include "support/temp_folder.h"

namespace rendalix::platform {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;
using testing::U8;
using Names = std::vector<std::string>;

bool Write(FileContext& files, const TempFolder& temp, std::string_view name,
           std::string_view bytes) {
    std::optional<StagedWrite> staged = files.Stage(temp.u16(name), {bytes});
    return staged && staged->Commit();
}

// The bytes the run reads under the name; "" when it finds nothing there.
std::string Read(FileContext& files, const TempFolder& temp, std::string_view name) {
    FileContents contents;
    if (files.ReadRegularFile(temp.u16(name), contents) != ReadStatus::Ok) return "";
    return std::string(contents.view());
}

TEST(PlatformFileContextTest, FindsTheFirstInByteOrderAgainAndAgain) {
    TempFolder temp;
    // Created out of order; upper-case letters come first in byte order.
    for (const char* name : {"rEADME.TXT", "readme.TXT", "README.txt", "ReadMe.txt"}) {
        temp.Write(name, name);
    }
    temp.Write("Sub/Page.htm", "p");
    FileContext files;
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        EXPECT_EQ(Read(files, temp, "readme.txt"), "README.txt");
        EXPECT_EQ(Read(files, temp, "ReadMe.txt"), "ReadMe.txt");  // an exact match wins
        EXPECT_EQ(Read(files, temp, "rEADME.TXT"), "rEADME.TXT");
        EXPECT_EQ(Read(files, temp, "SUB/PAGE.HTM"), "p");
    }
}

// The run's own writes go into its view: a later write of the same name in
// another letter case replaces the file, never adds a second one.
TEST(PlatformFileContextTest, ARunSeesItsOwnWritesInAnyCase) {
    for (const bool namedStaging : {false, true}) {
        SCOPED_TRACE(namedStaging ? "named staging" : "unnamed staging");
        TempFolder temp;
        temp.Write("source.bin", "static");
        FileContext files(NamedTemporaries(namedStaging));
        EXPECT_FALSE(files.PathExists(temp.u16("RESULT-0.RTF")));  // the folder is listed

        Names expected = {"Copied.bin", "source.bin"};
        for (int i = 0; i < 5; ++i) {
            const std::string name = "Result-" + std::to_string(i) + ".rtf";
            ASSERT_TRUE(Write(files, temp, name, "first"));
            expected.push_back(name);
        }
        ASSERT_TRUE(files.CopyFileIfAbsent(temp.u16("source.bin"), temp.u16("Copied.bin")));
        for (int i = 0; i < 5; ++i) {
            ASSERT_TRUE(Write(files, temp, "RESULT-" + std::to_string(i) + ".RTF", "second"));
        }
        EXPECT_FALSE(files.CopyFileIfAbsent(temp.u16("source.bin"), temp.u16("COPIED.BIN")));
        EXPECT_TRUE(files.PathExists(temp.u16("copied.BIN")));
        EXPECT_EQ(Read(files, temp, "result-3.rtf"), "second");

        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(test::NamesIn(temp.path()), expected);
        EXPECT_EQ(temp.Read("Result-3.rtf"), "second");
    }
}

// Names another program adds or removes during a run are matched ignoring
// case by the next run; a name as written is always looked at itself.
TEST(PlatformFileContextTest, TheNextRunSeesChangesMadeBetweenRuns) {
    TempFolder temp;
    temp.Write("Alpha.txt", "a");
    temp.Write("readme.TXT", "r");
    FileContext run;
    EXPECT_EQ(Read(run, temp, "ALPHA.TXT"), "a");
    EXPECT_EQ(Read(run, temp, "README.txt"), "r");

    // Another program changes the folder after the run has listed it.
    temp.Write("Beta.txt", "b");
    temp.Write("ReadMe.txt", "R");  // comes before "readme.TXT" in byte order
    fs::remove(temp.path() / "Alpha.txt");

    EXPECT_EQ(Read(run, temp, "BETA.TXT"), "");
    EXPECT_EQ(Read(run, temp, "Beta.txt"), "b");
    EXPECT_EQ(Read(run, temp, "README.txt"), "r");
    EXPECT_EQ(Read(run, temp, "ALPHA.TXT"), "");

    FileContext nextRun;
    EXPECT_EQ(Read(nextRun, temp, "BETA.TXT"), "b");
    EXPECT_EQ(Read(nextRun, temp, "README.txt"), "R");
    EXPECT_EQ(Read(nextRun, temp, "ALPHA.TXT"), "");
    // A result named in another case than one put there between runs
    // replaces it.
    ASSERT_TRUE(Write(nextRun, temp, "beta.TXT", "new"));
    EXPECT_EQ(test::NamesIn(temp.path()), (Names{"Beta.txt", "ReadMe.txt", "readme.TXT"}));
    EXPECT_EQ(temp.Read("Beta.txt"), "new");
}

TEST(PlatformFileContextTest, TwoRunsInOneProcessKeepSeparateViews) {
    TempFolder temp;
    temp.Write("Shared.txt", "s");
    FileContext first;
    FileContext second;
    EXPECT_EQ(Read(first, temp, "SHARED.TXT"), "s");
    EXPECT_EQ(Read(second, temp, "SHARED.TXT"), "s");

    ASSERT_TRUE(Write(first, temp, "Written.txt", "w"));
    EXPECT_EQ(Read(first, temp, "WRITTEN.TXT"), "w");
    EXPECT_EQ(Read(second, temp, "WRITTEN.TXT"), "");
    EXPECT_EQ(Read(second, temp, "Written.txt"), "w");
    FileContext third;
    EXPECT_EQ(Read(third, temp, "WRITTEN.TXT"), "w");
}

// Whatever another program puts at a result's name after the run found the
// name free is left as it is, and the result is not written: it was not
// checked against the run's sources.
TEST(PlatformFileContextTest, LeavesATargetThatAppearedAfterTheRunFoundItFree) {
    struct Case {
        const char* name;
        void (*place)(const TempFolder& temp);
    };
    const Case cases[] = {
        {"a regular file", [](const TempFolder& temp) { temp.Write("out.rtf", "theirs"); }},
        {"a link",
         [](const TempFolder& temp) {
             temp.Write("elsewhere.txt", "theirs");
             fs::create_symlink("elsewhere.txt", temp.path() / "out.rtf");
         }},
        {"a folder", [](const TempFolder& temp) { temp.MakeFolder("out.rtf"); }},
    };
    for (const bool namedStaging : {false, true}) {
        for (const Case& row : cases) {
            SCOPED_TRACE(std::string(row.name) + (namedStaging ? ", named staging" : ""));
            TempFolder temp;
            FileContext files(NamedTemporaries(namedStaging));
            std::optional<StagedWrite> staged = files.Stage(temp.u16("out.rtf"), {"ours"});
            ASSERT_TRUE(staged);
            row.place(temp);
            Names before = test::NamesIn(temp.path());  // without a named staged file
            std::erase_if(before, [](const std::string& name) { return name.starts_with("."); });

            EXPECT_FALSE(staged->TargetIdentity());
            FileError why;
            EXPECT_FALSE(staged->Commit(&why));
            EXPECT_EQ(FileErrorCodeName(why.code), "in-the-way");
            EXPECT_EQ(U8(why.text), "File exists");
            staged.reset();
            EXPECT_EQ(test::NamesIn(temp.path()), before);
            if (!fs::is_directory(temp.path() / "out.rtf")) {
                EXPECT_EQ(temp.Read("out.rtf"), "theirs");
            }
        }
    }
}

}  // namespace
}  // namespace rendalix::platform
