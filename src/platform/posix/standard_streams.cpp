/*
 * Fills closed descriptors 0 to 2 with the null device, noting a missing output or error, and sets
 * SIGPIPE to be ignored.
 */
#include "platform/standard_streams.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

namespace rendalix::platform {

namespace {

bool IsClosed(int fd) {
    return fcntl(fd, F_GETFD) == -1 && errno == EBADF;
}

}  // namespace

ClosedStandardStreams OpenClosedStandardStreams() {
    ClosedStandardStreams closed;
    // open() takes the lowest free number, so the streams fill up in order.
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (!IsClosed(fd)) continue;
        if (fd == STDOUT_FILENO) closed.output = true;
        if (fd == STDERR_FILENO) closed.error = true;
        const int opened = open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
        // open() normally returns fd itself, which must then stay open; any other number is copied
        // onto fd and closed.
        if (opened >= 0 && opened != fd) {
            dup2(opened, fd);
            close(opened);
        }
    }
    return closed;
}

void KeepRunningWhenOutputReaderGoes() {
    // write() then returns -1 with EPIPE.
    signal(SIGPIPE, SIG_IGN);
}

}  // namespace rendalix::platform
