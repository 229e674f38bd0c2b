/*
 * Reads permission bits and changes process-wide settings for the length of a scope. Each
 * constructor saves the old value before it sets the new one, and the destructor puts it back.
 * Nested objects for the same setting must end in reverse order.
 */
#include "platform_test_helpers.h"

#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>

namespace rendalix::platform::test {

namespace fs = std::filesystem;

mode_t ModeOf(const fs::path& path) {
    struct stat status {};
    // Should lstat fail, the zeroed status makes the result 0.
    lstat(path.c_str(), &status);
    return status.st_mode & 07777;
}

ScopedCurrentFolder::ScopedCurrentFolder(const fs::path& folder) : previous_(fs::current_path()) {
    fs::current_path(folder);
}

ScopedCurrentFolder::~ScopedCurrentFolder() {
    // With an error code the call doesn't throw, which would end the program from a destructor.
    std::error_code ignored;
    fs::current_path(previous_, ignored);
}

ScopedFileSizeLimit::ScopedFileSizeLimit(std::size_t bytes)
    : previousHandler_(std::signal(SIGXFSZ, SIG_IGN)) {
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    previousSoftLimit_ = limit.rlim_cur;
    // Only the soft limit drops; an unprivileged process couldn't raise a lowered hard limit
    // again.
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
}

ScopedFileSizeLimit::~ScopedFileSizeLimit() {
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = previousSoftLimit_;
    setrlimit(RLIMIT_FSIZE, &limit);
    // Restored after the limit, so SIGXFSZ can't end the process in between.
    std::signal(SIGXFSZ, previousHandler_);
}

ScopedEnvironmentVariable::ScopedEnvironmentVariable(const char* name, const char* value)
    : name_(name) {
    const char* previous = std::getenv(name);
    wasSet_ = previous != nullptr;
    // Copied, because setenv may invalidate the pointer from getenv.
    if (wasSet_) previous_ = previous;
    if (value != nullptr) {
        setenv(name, value, 1);
    } else {
        unsetenv(name);
    }
}

ScopedEnvironmentVariable::~ScopedEnvironmentVariable() {
    if (wasSet_) {
        setenv(name_.c_str(), previous_.c_str(), 1);
    } else {
        unsetenv(name_.c_str());
    }
}

}  // namespace rendalix::platform::test
