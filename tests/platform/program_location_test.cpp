/*
 * Checks where the program finds its own executable and the user's data folder. The first is
 * compared with the kernel's link /proc/self/exe, the second is steered through XDG_DATA_HOME and
 * HOME.
 */
#include "platform/program_location.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform_test_helpers.h"
#include "support/temp_folder.h"

namespace rendalix::platform {
namespace {

namespace fs = std::filesystem;
using testing::U16;
using testing::U8;

TEST(PlatformProgramPathTest, IsTheRunningExecutable) {
    const std::u16string path = ProgramPath();
    EXPECT_EQ(U8(path), fs::read_symlink("/proc/self/exe").string());
    // Depends on the name of the test binary, so renaming that target means changing this line.
    EXPECT_TRUE(U8(path).ends_with("/platform_tests")) << U8(path);
}

TEST(PlatformUserDataFolderTest, FollowsXdgDataHomeThenHome) {
    struct Case {
        const char* name;
        const char* dataHome;  // null: not set
        const char* home;
        const char* expected;
    };
    // An empty variable counts as not set. A final slash is dropped, so "/home/ann/" doesn't lead
    // to a double slash, and neither does the root.
    const Case cases[] = {
        {"data home set", "/srv/data", "/home/ann", "/srv/data"},
        {"data home with a final slash", "/srv/data/", "/home/ann", "/srv/data"},
        {"data home empty", "", "/home/ann", "/home/ann/.local/share"},
        {"data home not set", nullptr, "/home/ann", "/home/ann/.local/share"},
        {"home with a final slash", nullptr, "/home/ann/", "/home/ann/.local/share"},
        {"home is the root", nullptr, "/", "/.local/share"},
        {"home empty", nullptr, "", ""},
        {"neither set", nullptr, nullptr, ""},
        {"non-UTF-8 bytes", "/srv/caf\xE9", nullptr, "/srv/caf\xE9"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // Both variables are set or removed in each turn, so the values of whoever runs the tests
        // can't affect a row.
        const test::ScopedEnvironmentVariable dataHome("XDG_DATA_HOME", row.dataHome);
        const test::ScopedEnvironmentVariable home("HOME", row.home);
        EXPECT_EQ(U8(UserDataFolder()), row.expected);
    }
}

}  // namespace
}  // namespace rendalix::platform
