// Named temporary files are removed when SIGINT, SIGTERM or SIGHUP ends the
// process while they are being written.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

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

using testing::TempFolder;

bool IsTemporaryName(const std::string& name) {
    return name.starts_with(".rendalix-") && name.ends_with(".tmp");
}

int CountTemporaryFiles(const TempFolder& folder) {
    int count = 0;
    for (const std::string& name : test::NamesIn(folder.path())) count += IsTemporaryName(name);
    return count;
}

// A child process stages a result in the folder with a named temporary file,
// tells that it has, and waits for the signal.
pid_t StageInChildAndWait(const TempFolder& folder, int& readyPipe) {
    int fds[2];
    if (pipe(fds) != 0) return -1;
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        std::optional<StagedWrite> staged =
            StageWrite(folder.u16("RESULT.RTF"), {"bytes of a result"}, NamedTemporaries());
        const char ready = staged ? 'y' : 'n';
        if (write(fds[1], &ready, 1) != 1) _exit(3);
        for (;;) pause();
    }
    close(fds[1]);
    readyPipe = fds[0];
    return child;
}

TEST(PlatformTemporaryNamesTest, ATerminationSignalRemovesTheNamedTemporaryFile) {
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal));
        const TempFolder folder;
        int readyPipe = -1;
        const pid_t child = StageInChildAndWait(folder, readyPipe);
        ASSERT_GT(child, 0);
        char ready = 0;
        ASSERT_EQ(read(readyPipe, &ready, 1), 1);
        close(readyPipe);
        ASSERT_EQ(ready, 'y');
        EXPECT_EQ(CountTemporaryFiles(folder), 1);

        ASSERT_EQ(kill(child, signal), 0);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // Ended by the signal itself, as without the clean-up.
        EXPECT_TRUE(WIFSIGNALED(status));
        if (WIFSIGNALED(status)) {
            EXPECT_EQ(WTERMSIG(status), signal);
        }
        EXPECT_EQ(test::NamesIn(folder.path()), std::vector<std::string>{});
    }
}

// A signal the program ignores stays ignored: the clean-up never ends a
// process that would have gone on.
TEST(PlatformTemporaryNamesTest, AnIgnoredSignalStaysIgnored) {
    const TempFolder folder;
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    struct sigaction previous {};
    ASSERT_EQ(sigaction(SIGHUP, &ignore, &previous), 0);
    int readyPipe = -1;
    const pid_t child = StageInChildAndWait(folder, readyPipe);
    sigaction(SIGHUP, &previous, nullptr);
    ASSERT_GT(child, 0);
    char ready = 0;
    ASSERT_EQ(read(readyPipe, &ready, 1), 1);
    close(readyPipe);

    ASSERT_EQ(kill(child, SIGHUP), 0);
    usleep(50 * 1000);
    int status = 0;
    EXPECT_EQ(waitpid(child, &status, WNOHANG), 0) << "the child ended";
    EXPECT_EQ(CountTemporaryFiles(folder), 1);
    kill(child, SIGTERM);
    waitpid(child, &status, 0);
}

}  // namespace
}  // namespace rendalix::platform
