// Temporary files left by killed writers are removed; those of live writers,
// and anything else standing under such a name, stay.
#include "platform/stale_temporaries.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/file_context.h"
#include "platform/file_system.h"
#include "platform/posix/posix_file.h"
#include "platform/posix/staged_file.h"
#include "platform_test_helpers.h"
#include "support/one_shot_files.h"
#include "support/posix_file_options.h"
#include "support/temp_folder.h"

namespace rendalix::platform {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

const std::string kStale = ".rendalix-0123456789abcdef.tmp";
const std::string kLocked = ".rendalix-fedcba9876543210.tmp";

// Opens the file anew and locks it, as the writer of a temporary file does:
// the lock belongs to this open file, not to the process.
posix::FileDescriptor LockedByAnotherWriter(const fs::path& path) {
    posix::FileDescriptor file(open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.isOpen() && flock(file.get(), LOCK_EX | LOCK_NB) != 0) return {};
    return file;
}

TEST(PlatformStaleTemporariesTest, RemovesOnlyUnlockedRegularFilesOfOurNames) {
    const TempFolder folder;
    const TempFolder elsewhere;
    folder.Write(kStale, "left by a killed run");
    folder.Write(kLocked, "being written");
    const posix::FileDescriptor lock = LockedByAnotherWriter(folder.path() / kLocked);
    ASSERT_TRUE(lock.isOpen());
    // Names that are not quite ours belong to the user.
    folder.Write(".rendalix-0123456789ABCDEF.tmp", "user's");
    folder.Write(".rendalix-0123.tmp", "user's");
    folder.Write(".rendalix-0123456789abcdef.tmp.bak", "user's");
    // Ours in name only: never followed, opened or removed.
    const fs::path outside = elsewhere.Write("target.txt", "outside");
    fs::create_symlink(outside, folder.path() / ".rendalix-1111111111111111.tmp");
    fs::create_symlink(folder.path() / kStale, folder.path() / ".rendalix-2222222222222222.tmp");
    folder.MakeFolder(".rendalix-3333333333333333.tmp");
    ASSERT_EQ(mkfifo((folder.path() / ".rendalix-4444444444444444.tmp").c_str(), 0600), 0);

    EXPECT_EQ(RemoveStaleTemporaryFiles(folder.path()), 1);

    EXPECT_EQ(test::NamesIn(folder.path()),
              (std::vector<std::string>{
                  ".rendalix-0123.tmp", ".rendalix-0123456789ABCDEF.tmp",
                  ".rendalix-0123456789abcdef.tmp.bak", ".rendalix-1111111111111111.tmp",
                  ".rendalix-2222222222222222.tmp", ".rendalix-3333333333333333.tmp",
                  ".rendalix-4444444444444444.tmp", kLocked}));
    EXPECT_EQ(elsewhere.Read("target.txt"), "outside");
    EXPECT_EQ(folder.Read(kLocked), "being written");
}

// A write in progress under a named temporary file holds it against a sweep
// from another run, and still puts the result in place.
TEST(PlatformStaleTemporariesTest, KeepsTheTemporaryFileOfAWriteInProgress) {
    const TempFolder folder;
    folder.Write("RESULT.RTF", "old result");
    std::optional<StagedWrite> staged =
        StageWrite(folder.u16("RESULT.RTF"), {"new result"}, NamedTemporaries());
    ASSERT_TRUE(staged);
    ASSERT_EQ(test::NamesIn(folder.path()).size(), 2u);

    EXPECT_EQ(RemoveStaleTemporaryFiles(folder.path()), 0);
    EXPECT_TRUE(staged->Commit());

    EXPECT_EQ(test::NamesIn(folder.path()), std::vector<std::string>{"RESULT.RTF"});
    EXPECT_EQ(folder.Read("RESULT.RTF"), "new result");
}

// The first file a process writes into a folder takes the stale temporary
// files away; a locked one stays.
// A run sweeps a folder before its first staged file there and not again; the
// next run sweeps it anew.
TEST(PlatformStaleTemporariesTest, ARunSweepsAFolderBeforeItsFirstWriteThere) {
    const TempFolder folder;
    folder.Write(kStale, "left by a killed run");
    folder.Write(kLocked, "being written");
    const posix::FileDescriptor lock = LockedByAnotherWriter(folder.path() / kLocked);
    ASSERT_TRUE(lock.isOpen());
    const auto write = [&](FileContext& files, const char* name) {
        std::optional<StagedWrite> staged = files.Stage(folder.u16(name), {"result"});
        return staged && staged->Commit();
    };

    FileContext run;
    EXPECT_TRUE(write(run, "RESULT.RTF"));
    EXPECT_EQ(test::NamesIn(folder.path()), (std::vector<std::string>{kLocked, "RESULT.RTF"}));

    folder.Write(kStale, "left by a run killed meanwhile");
    EXPECT_TRUE(run.CopyFileIfAbsent(folder.u16("RESULT.RTF"), folder.u16("COPY.RTF")));
    EXPECT_TRUE(write(run, "SECOND.RTF"));
    EXPECT_EQ(test::NamesIn(folder.path()),
              (std::vector<std::string>{kStale, kLocked, "COPY.RTF", "RESULT.RTF", "SECOND.RTF"}));

    FileContext nextRun;
    EXPECT_TRUE(nextRun.CopyFileIfAbsent(folder.u16("RESULT.RTF"), folder.u16("THIRD.RTF")));
    EXPECT_EQ(
        test::NamesIn(folder.path()),
        (std::vector<std::string>{kLocked, "COPY.RTF", "RESULT.RTF", "SECOND.RTF", "THIRD.RTF"}));
}

}  // namespace
}  // namespace rendalix::platform
