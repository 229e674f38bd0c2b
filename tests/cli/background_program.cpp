#include "cli/background_program.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <stdexcept>

namespace rendalix::testing {

BackgroundProgram::BackgroundProgram(const std::string& program,
                                     const std::vector<std::string>& arguments,
                                     const std::filesystem::path& workingFolder) {
    std::vector<std::string> texts{program};
    texts.insert(texts.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& text : texts) argv.push_back(text.data());
    argv.push_back(nullptr);
    const std::string folder = workingFolder.string();

    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
        // Only system calls from here on.
        const int nothing = open("/dev/null", O_RDWR);
        if (nothing < 0 || chdir(folder.c_str()) != 0) _exit(126);
        dup2(nothing, 0);
        dup2(nothing, 1);
        dup2(nothing, 2);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
}

BackgroundProgram::~BackgroundProgram() {
    Kill();
}

bool BackgroundProgram::HasEnded() {
    if (ended_) return true;
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) Reap(status);
    return ended_;
}

void BackgroundProgram::Kill() {
    if (HasEnded()) return;
    kill(pid_, SIGKILL);
    int status = 0;
    while (waitpid(pid_, &status, 0) < 0) {
        if (errno != EINTR) return;
    }
    Reap(status);
}

bool BackgroundProgram::WasKilled() const {
    return ended_ && WIFSIGNALED(status_);
}

void BackgroundProgram::Reap(int status) {
    ended_ = true;
    status_ = status;
}

}  // namespace rendalix::testing
