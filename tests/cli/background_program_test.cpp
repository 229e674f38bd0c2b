// A traced program is held at a system call of a thread it started, not only
// of its first thread, and it stays held there until it is killed or let go.
#include "cli/background_program.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <ostream>
#include <string>

#include "support/temp_folder.h"

namespace rendalix::testing {
namespace {

const std::string kThreadedRenamer = RENDALIX_THREADED_RENAMER_PROGRAM;

struct HoldCase {
    const char* name;
    bool atEntry = false;  // held at the entry of the naming call, or at its exit
    bool release = false;  // let go after the hold, or killed
};

void PrintTo(const HoldCase& hold, std::ostream* out) {
    *out << hold.name;
}

class HeldThreadTest : public ::testing::TestWithParam<HoldCase> {};

INSTANTIATE_TEST_SUITE_P(
    Cli, HeldThreadTest,
    ::testing::Values(HoldCase{.name = "KilledAtTheEntry", .atEntry = true},
                      HoldCase{.name = "KilledAtTheExit", .atEntry = false},
                      HoldCase{.name = "ReleasedAtTheEntry", .atEntry = true, .release = true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_P(HeldThreadTest, TheFileHasItsNameExactlyAfterTheSecondThreadsRename) {
    const HoldCase& hold = GetParam();
    TempFolder folder;
    folder.Write("staged", "bytes");
    BackgroundProgram program(kThreadedRenamer, {"staged", "named"}, folder.path(),
                              {.traced = true});

    pid_t namingThread = -1;
    ASSERT_TRUE(program.RunUntilSystemCall([&](const SystemCallStop& call) {
        if (call.atEntry != hold.atEntry || program.NewNameGivenBy(call) != "named") return false;
        namingThread = call.thread;
        return true;
    }));
    // The program leads a process group of its own: the group's id is its
    // first thread's id.
    EXPECT_NE(namingThread, getpgid(namingThread)) << "not the second thread's call";
    EXPECT_EQ(folder.Exists("named"), !hold.atEntry) << "while held";

    if (hold.release) {
        program.Release();
        program.Wait();
        EXPECT_EQ(program.ExitCode(), 0);
        EXPECT_EQ(folder.Read("named"), "bytes");
        return;
    }
    program.Kill();
    EXPECT_TRUE(program.WasKilled());
    EXPECT_EQ(folder.Exists("named"), !hold.atEntry) << "after the kill";
    EXPECT_EQ(folder.Exists("staged"), hold.atEntry) << "after the kill";
}

}  // namespace
}  // namespace rendalix::testing
