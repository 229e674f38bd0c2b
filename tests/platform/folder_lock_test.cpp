// The result folder's lock: one holder per folder, whatever path names it,
// and nothing left in the folder.
#include "platform/folder_lock.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/path.h"
#include "support/temp_folder.h"

namespace rendalix::testing {
namespace {

using platform::FolderLock;
using platform::FolderLockAttempt;

// Gives each test a fresh "out" and "other" to lock. The subfolder "sub" serves the path through
// ".." and is the one entry that "out" should ever list.
class FolderLockTest : public ::testing::Test {
  protected:
    FolderLockTest() {
        temp.MakeFolder("out/sub");
        temp.MakeFolder("other");
    }

    TempFolder temp;
};

TEST_F(FolderLockTest, EveryPathToTheFolderFindsItHeldUntilItIsReleased) {
    const std::u16string separator(1, platform::kPathSeparator);
    struct Spelling {
        const char* name;
        std::u16string path;
    };
    // Different paths to the one folder "out". The lock has to go by the folder itself, since
    // comparing path strings would let most of these through as separate folders.
    std::vector<Spelling> spellings = {
        {"as taken", temp.u16("out")},
        {"with a separator at the end", temp.u16("out") + separator},
        {"through a subfolder and ..", temp.u16("out/sub/..")},
        {"with the other separator",
         temp.u16() + (platform::kPathSeparator == u'/' ? u"\\out" : u"/out")},
#ifdef _WIN32
        {"in another letter case", temp.u16("OUT")},
#endif
    };
#ifndef _WIN32
    std::filesystem::create_directory_symlink(temp.path() / "out", temp.path() / "link");
    spellings.push_back({"through a link", temp.u16("link")});
#endif

    // Stays held through the first loop. The other attempts come from this same process, so a lock
    // that shut out only other processes would fail here.
    FolderLock held;
    ASSERT_EQ(held.TryTake(temp.u16("out")), FolderLockAttempt::Taken);
    EXPECT_TRUE(held.Holds());
    for (const Spelling& spelling : spellings) {
        SCOPED_TRACE(spelling.name);
        FolderLock second;
        EXPECT_EQ(second.TryTake(spelling.path), FolderLockAttempt::HeldElsewhere);
        EXPECT_FALSE(second.Holds());
    }
    // Holding one folder doesn't stand in the way of locking another.
    FolderLock elsewhere;
    EXPECT_EQ(elsewhere.TryTake(temp.u16("other")), FolderLockAttempt::Taken);
    // Checked while the lock is held, and again after it was taken and released repeatedly: no
    // lock file appears beside "sub".
    EXPECT_EQ(NamesIn(temp.path() / "out"), std::vector<std::string>{"sub"});

    held.Release();
    EXPECT_FALSE(held.Holds());
    for (const Spelling& spelling : spellings) {
        SCOPED_TRACE(spelling.name);
        // Ends with each turn of the loop and so lets go again; otherwise the second spelling
        // would find the folder held by the first.
        FolderLock next;
        EXPECT_EQ(next.TryTake(spelling.path), FolderLockAttempt::Taken);
    }
    EXPECT_EQ(NamesIn(temp.path() / "out"), std::vector<std::string>{"sub"});
}

TEST_F(FolderLockTest, ALockLetsGoWhenItEndsOrTakesAnotherFolder) {
    {
        FolderLock scoped;
        ASSERT_EQ(scoped.TryTake(temp.u16("out")), FolderLockAttempt::Taken);
    }
    FolderLock moving;
    ASSERT_EQ(moving.TryTake(temp.u16("out")), FolderLockAttempt::Taken);
    // Taking a second folder gives up the first, so one object holds at most one folder. The
    // checks below show both halves: "out" is free again and "other" is held.
    ASSERT_EQ(moving.TryTake(temp.u16("other")), FolderLockAttempt::Taken);
    FolderLock after;
    EXPECT_EQ(after.TryTake(temp.u16("out")), FolderLockAttempt::Taken);
    EXPECT_EQ(after.TryTake(temp.u16("other")), FolderLockAttempt::HeldElsewhere);
}

TEST_F(FolderLockTest, WhatIsNoFolderCantBeLocked) {
    temp.Write("file.txt", "x");
    // A missing folder, a file and an empty path are Unavailable rather than HeldElsewhere, so a
    // caller can tell that waiting for another holder is pointless.
    for (const std::u16string& path :
         {temp.u16("missing"), temp.u16("file.txt"), std::u16string()}) {
        SCOPED_TRACE(U8(path));
        FolderLock lock;
        EXPECT_EQ(lock.TryTake(path), FolderLockAttempt::Unavailable);
        EXPECT_FALSE(lock.Holds());
    }
}

}  // namespace
}  // namespace rendalix::testing
