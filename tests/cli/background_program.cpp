/*
 * Starts a program with fork and execv, collects its end with waitpid, and can drive it through
 * ptrace from one system call stop to the next. A traced child stops at its execv, and the
 * constructor waits for that stop before it sets the tracing options. RunUntilSystemCall then
 * resumes it until the caller's predicate accepts a stop; from there the caller may read its
 * memory, resume it, detach from it or kill it. Whichever method sees the end hands the status to
 * Reap, and the later queries answer from that saved status.
 */
#include "cli/background_program.h"

#include <fcntl.h>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <stdexcept>

namespace rendalix::testing {

namespace {

// waitpid() that retries when a signal interrupts it.
int WaitFor(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) throw std::runtime_error("waitpid: " + std::string(strerror(errno)));
    }
    return status;
}

// A stop of a traced program is also reported by waitpid, but it counts as neither an exit nor a
// death by signal.
bool IsEnd(int status) {
    return WIFEXITED(status) || WIFSIGNALED(status);
}

// Which argument of a naming call holds the new name; -1 for other calls.
int NewNameArgument(long number) {
    switch (number) {
#ifdef SYS_link
        case SYS_link:
#endif
#ifdef SYS_rename
        case SYS_rename:
#endif
            // link and rename take (old, new), so the new name is argument 1.
            return 1;
        case SYS_linkat:
#ifdef SYS_renameat
        case SYS_renameat:
#endif
        case SYS_renameat2:
            // These take (old folder, old name, new folder, new name), so the new name is argument
            // 3.
            return 3;
        default:
            return -1;
    }
}

}  // namespace

BackgroundProgram::BackgroundProgram(const std::string& program,
                                     const std::vector<std::string>& arguments,
                                     const std::filesystem::path& workingFolder,
                                     BackgroundProgramOptions options) {
    // The strings are complete before pointers to them are taken, since a growing vector would
    // move them. All of this is done before the fork, as the child shouldn't allocate memory.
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
        // 126 marks a failed preparation, 127 below a failed execv. An untraced program shows them
        // through ExitCode(), as the constructor returns without waiting.
        if (nothing < 0 || chdir(folder.c_str()) != 0) _exit(126);
        dup2(nothing, 0);
        dup2(options.standardOutput >= 0 ? options.standardOutput : nothing, 1);
        dup2(nothing, 2);
        // The program stops at its start until the tracer lets it go on.
        if (options.traced && ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) _exit(126);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    if (!options.traced) return;
    // With tracing on, a successful execv stops the child with SIGTRAP, and that is the stop
    // awaited here. An end instead means the child left through one of its _exit calls.
    const int status = WaitFor(pid_);
    if (IsEnd(status)) {
        Reap(status);
        throw std::runtime_error(
            "the program could not be started under tracing (is ptrace allowed?)");
    }
    // Stops tell system calls apart from signals; the program dies with the tracer.
    if (ptrace(PTRACE_SETOPTIONS, pid_, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL) != 0) {
        throw std::runtime_error("PTRACE_SETOPTIONS: " + std::string(strerror(errno)));
    }
}

BackgroundProgram::~BackgroundProgram() {
    Kill();
}

bool BackgroundProgram::HasEnded() {
    if (ended_) return true;
    int status = 0;
    // With WNOHANG, waitpid gives 0 while there is nothing to report, so the comparison with pid_
    // fails and the program counts as running.
    if (waitpid(pid_, &status, WNOHANG) == pid_ && IsEnd(status)) Reap(status);
    return ended_;
}

void BackgroundProgram::Wait() {
    if (ended_) return;
    int status = 0;
    // A traced program may report stops before its end, so one wait need not be enough.
    do {
        status = WaitFor(pid_);
    } while (!IsEnd(status));
    Reap(status);
}

void BackgroundProgram::Kill() {
    // Once its end has been collected, the pid may be given to another process, so no signal may
    // be sent after that.
    if (HasEnded()) return;
    kill(pid_, SIGKILL);
    Wait();
}

bool BackgroundProgram::WasKilled() const {
    return ended_ && WIFSIGNALED(status_);
}

int BackgroundProgram::ExitCode() const {
    return ended_ && WIFEXITED(status_) ? WEXITSTATUS(status_) : -1;
}

bool BackgroundProgram::RunUntilSystemCall(
    const std::function<bool(const SystemCallStop&)>& isTheMoment) {
    // A signal that stopped the program is withheld from it until the next resume names it; 0
    // passes none.
    int signalToPass = 0;
    while (!ended_) {
        if (ptrace(PTRACE_SYSCALL, pid_, nullptr, signalToPass) != 0) {
            throw std::runtime_error("PTRACE_SYSCALL: " + std::string(strerror(errno)));
        }
        signalToPass = 0;
        const int status = WaitFor(pid_);
        if (IsEnd(status)) {
            Reap(status);
            break;
        }
        // PTRACE_O_TRACESYSGOOD sets bit 0x80 in system call stops: SIGTRAP is 5, so they show
        // 0x85, while a real SIGTRAP shows plain 5.
        if (WSTOPSIG(status) != (SIGTRAP | 0x80)) {
            signalToPass = WSTOPSIG(status);  // a signal for the program: pass it on
            continue;
        }
        __ptrace_syscall_info info{};
        if (ptrace(PTRACE_GET_SYSCALL_INFO, pid_, sizeof info, &info) <= 0) {
            throw std::runtime_error("PTRACE_GET_SYSCALL_INFO: " + std::string(strerror(errno)));
        }
        SystemCallStop stop;
        if (info.op == PTRACE_SYSCALL_INFO_ENTRY) {
            stop.atEntry = true;
            stop.number = static_cast<long>(info.entry.nr);
            for (std::size_t i = 0; i < stop.arguments.size(); ++i) {
                stop.arguments[i] = info.entry.args[i];
            }
            lastEntry_ = stop;
        } else if (info.op == PTRACE_SYSCALL_INFO_EXIT) {
            // The kernel reports just the result at an exit, so the number and arguments come from
            // the entry remembered before it.
            stop = lastEntry_;
            stop.atEntry = false;
            stop.result = info.exit.rval;
        } else {
            continue;
        }
        if (isTheMoment(stop)) return true;
    }
    return false;
}

void BackgroundProgram::Release() {
    if (!ended_ && ptrace(PTRACE_DETACH, pid_, nullptr, 0) != 0) {
        throw std::runtime_error("PTRACE_DETACH: " + std::string(strerror(errno)));
    }
}

std::string BackgroundProgram::NewNameGivenBy(const SystemCallStop& call) const {
    const int argument = NewNameArgument(call.number);
    // This works at an exit too, because the stop carries the arguments of its entry.
    return argument < 0 ? std::string() : TextAt(call.arguments[argument]);
}

// A NUL-terminated text in the held program's memory, read word by word.
std::string BackgroundProgram::TextAt(std::uint64_t address) const {
    std::string text;
    for (;;) {
        // PTRACE_PEEKDATA returns the word itself, and -1 can be valid data. Only errno tells a
        // failure, so it has to be cleared first.
        errno = 0;
        const long word = ptrace(PTRACE_PEEKDATA, pid_, address + text.size(), nullptr);
        if (errno != 0)
            throw std::runtime_error("PTRACE_PEEKDATA: " + std::string(strerror(errno)));
        char bytes[sizeof word];
        std::memcpy(bytes, &word, sizeof word);
        // With 8-byte words, "named" ends within the first one, at its sixth byte. A name of
        // exactly 8 characters needs a second read to reach its NUL.
        for (const char byte : bytes) {
            if (byte == '\0') return text;
            text += byte;
        }
    }
}

// Called after waitpid has already collected the end; status_ means nothing until ended_ is set.
void BackgroundProgram::Reap(int status) {
    ended_ = true;
    status_ = status;
}

}  // namespace rendalix::testing
