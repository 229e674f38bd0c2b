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

// How a traced program is held. Each of its threads is traced on its own:
// every thread stops at each system call's entry and exit, and a thread it
// starts is traced from its first instruction (it begins in a stop). When
// `isTheMoment` accepts a stop, the thread that made it stays in that stop,
// and so does every thread that is in a stop already: only the next
// RunUntilSystemCall, Release or Kill lets them go on. A thread that was
// running then runs on to its next stop at most, and is left in it: the entry
// of its next system call, which has not begun there, or, when it was inside
// a call, the exit of that call. So once the program is held, no thread
// begins a system call. A call that another thread had entered before the
// moment was under way at the moment and may still complete; when it gives a
// file a name, RunUntilSystemCall waits for it to complete before it returns
// (such a call never waits for the program's other threads). So the names in
// the file system stay as they are while the program is held, and after a
// kill at that moment.

namespace rendalix::testing {

namespace {

std::runtime_error SystemError(const std::string& what) {
    return std::runtime_error(what + ": " + std::string(strerror(errno)));
}

// waitpid() that retries when a signal interrupts it.
int WaitFor(pid_t pid, int flags = 0) {
    int status = 0;
    while (waitpid(pid, &status, flags) < 0) {
        if (errno != EINTR) throw SystemError("waitpid");
    }
    return status;
}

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
            return 1;
        case SYS_linkat:
#ifdef SYS_renameat
        case SYS_renameat:
#endif
        case SYS_renameat2:
            return 3;
        default:
            return -1;
    }
}

}  // namespace

BackgroundProgram::BackgroundProgram(const std::string& program,
                                     const std::vector<std::string>& arguments,
                                     const std::filesystem::path& workingFolder,
                                     BackgroundProgramOptions options)
    : traced_(options.traced) {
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
        dup2(options.standardOutput >= 0 ? options.standardOutput : nothing, 1);
        dup2(nothing, 2);
        // The program stops at its start until the tracer lets it go on.
        if (options.traced &&
            (setpgid(0, 0) != 0 || ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0)) {
            _exit(126);
        }
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    if (!options.traced) return;
    const int status = WaitFor(pid_);
    if (IsEnd(status)) {
        NoteEnd({pid_, status});
        throw std::runtime_error(
            "the program could not be started under tracing (is ptrace allowed?)");
    }
    threads_[pid_].state = ThreadState::Stopped;
    tracing_ = true;
    // Stops tell system calls apart from signals; the threads the program
    // starts are traced too; the program dies with the tracer.
    if (ptrace(PTRACE_SETOPTIONS, pid_, nullptr,
               PTRACE_O_TRACESYSGOOD | PTRACE_O_TRACECLONE | PTRACE_O_EXITKILL) != 0) {
        const std::runtime_error error = SystemError("PTRACE_SETOPTIONS");
        Kill();
        throw error;
    }
}

BackgroundProgram::~BackgroundProgram() {
    Kill();
}

bool BackgroundProgram::HasEnded() {
    while (!ended_) {
        const std::optional<ThreadStatus> next = WaitForThread(false);
        if (!next) break;
        if (IsEnd(next->status)) {
            NoteEnd(*next);
        } else {
            unexamined_.push_back(*next);
        }
    }
    return ended_;
}

void BackgroundProgram::Wait() {
    if (tracing_) {
        RunUntilSystemCall([](const SystemCallStop&) { return false; });
        return;
    }
    while (!ended_) {
        const std::optional<ThreadStatus> next = WaitForThread(true);
        if (IsEnd(next->status)) NoteEnd(*next);
    }
}

void BackgroundProgram::Kill() {
    if (HasEnded()) return;
    // Ends every thread, held or not; each traced thread's end is then
    // reported on its own, the first thread's last.
    kill(pid_, SIGKILL);
    tracing_ = false;
    unexamined_.clear();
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
    if (!tracing_ && !ended_) throw std::logic_error("the program is not traced");
    while (!ended_) {
        if (unexamined_.empty()) LetStoppedThreadsGoOn();
        const std::optional<SystemCallStop> stop = Examine(NextThreadStatus());
        if (stop && isTheMoment(*stop)) {
            LetNamingCallsComplete(stop->thread);
            return true;
        }
    }
    return false;
}

void BackgroundProgram::Release() {
    if (!tracing_) return;
    // A running thread can't be let go: each one is when it next stops.
    for (;;) {
        DetachStoppedThreads();
        if (ended_ || !AnyThreadRunning()) break;
        Examine(NextThreadStatus());
    }
    tracing_ = false;
}

std::string BackgroundProgram::NewNameGivenBy(const SystemCallStop& call) const {
    const int argument = NewNameArgument(call.number);
    return argument < 0 ? std::string() : TextAt(call.thread, call.arguments[argument]);
}

// The next status of one of the program's threads: its end, or a stop of a
// traced thread. None when `block` is false and there is none yet.
std::optional<BackgroundProgram::ThreadStatus> BackgroundProgram::WaitForThread(bool block) {
    // __WALL: threads other than the first are not the children waitpid looks
    // for by default.
    const pid_t threads = traced_ ? -pid_ : pid_;
    const int flags = __WALL | (block ? 0 : WNOHANG);
    ThreadStatus next;
    while ((next.thread = waitpid(threads, &next.status, flags)) < 0) {
        if (errno != EINTR) throw SystemError("waitpid");
    }
    if (next.thread == 0) return std::nullopt;
    return next;
}

BackgroundProgram::ThreadStatus BackgroundProgram::NextThreadStatus() {
    if (unexamined_.empty()) return *WaitForThread(true);
    const ThreadStatus next = unexamined_.front();
    unexamined_.pop_front();
    return next;
}

// Takes note of a thread's status; a system call stop is returned.
std::optional<SystemCallStop> BackgroundProgram::Examine(const ThreadStatus& next) {
    if (IsEnd(next.status)) {
        NoteEnd(next);
        return std::nullopt;
    }
    // A thread may report its first stop before its creator's clone stop names it.
    TracedThread& thread = threads_[next.thread];
    const bool firstStop = thread.state == ThreadState::Starting;
    thread.state = ThreadState::Stopped;
    thread.signalToPass = 0;
    const int signal = WSTOPSIG(next.status);
    if (next.status >> 16 == PTRACE_EVENT_CLONE) {
        unsigned long newThread = 0;
        if (ptrace(PTRACE_GETEVENTMSG, next.thread, nullptr, &newThread) != 0) {
            throw SystemError("PTRACE_GETEVENTMSG");
        }
        threads_.try_emplace(static_cast<pid_t>(newThread));
        return std::nullopt;
    }
    if (signal != (SIGTRAP | 0x80)) {
        // A new thread begins in a SIGSTOP of the tracing's own; any other
        // signal is for the program: it gets it when it goes on.
        if (!(firstStop && signal == SIGSTOP)) thread.signalToPass = signal;
        return std::nullopt;
    }
    __ptrace_syscall_info info{};
    if (ptrace(PTRACE_GET_SYSCALL_INFO, next.thread, sizeof info, &info) <= 0) {
        throw SystemError("PTRACE_GET_SYSCALL_INFO");
    }
    SystemCallStop stop;
    if (info.op == PTRACE_SYSCALL_INFO_ENTRY) {
        stop.thread = next.thread;
        stop.atEntry = true;
        stop.number = static_cast<long>(info.entry.nr);
        for (std::size_t i = 0; i < stop.arguments.size(); ++i) {
            stop.arguments[i] = info.entry.args[i];
        }
        thread.lastEntry = stop;
        thread.insideCall = true;
    } else if (info.op == PTRACE_SYSCALL_INFO_EXIT) {
        stop = thread.lastEntry;
        stop.thread = next.thread;
        stop.atEntry = false;
        stop.result = info.exit.rval;
        thread.insideCall = false;
    } else {
        return std::nullopt;
    }
    return stop;
}

// A thread's end; the program's when it is the first thread's, which is
// reported after every other one.
void BackgroundProgram::NoteEnd(const ThreadStatus& next) {
    threads_[next.thread].state = ThreadState::Gone;
    if (next.thread != pid_) return;
    ended_ = true;
    status_ = next.status;
    tracing_ = false;
}

// Waits for the exit of each naming call that a thread other than the held
// one had entered; the stops at those exits are examined on the next run.
void BackgroundProgram::LetNamingCallsComplete(pid_t heldThread) {
    for (auto& [id, thread] : threads_) {
        if (id == heldThread || thread.state != ThreadState::Running || !thread.insideCall ||
            NewNameArgument(thread.lastEntry.number) < 0 || HasUnexaminedStatus(id)) {
            continue;
        }
        const ThreadStatus next{id, WaitFor(id, __WALL)};
        if (IsEnd(next.status)) {
            NoteEnd(next);
        } else {
            unexamined_.push_back(next);
        }
    }
}

bool BackgroundProgram::HasUnexaminedStatus(pid_t thread) const {
    for (const ThreadStatus& status : unexamined_) {
        if (status.thread == thread) return true;
    }
    return false;
}

void BackgroundProgram::LetStoppedThreadsGoOn() {
    for (auto& [id, thread] : threads_) {
        if (thread.state != ThreadState::Stopped) continue;
        // ESRCH: the thread was killed in its stop; its end is still to come.
        if (ptrace(PTRACE_SYSCALL, id, nullptr, thread.signalToPass) != 0 && errno != ESRCH) {
            throw SystemError("PTRACE_SYSCALL");
        }
        thread.state = ThreadState::Running;
    }
}

void BackgroundProgram::DetachStoppedThreads() {
    for (auto& [id, thread] : threads_) {
        if (thread.state != ThreadState::Stopped) continue;
        if (ptrace(PTRACE_DETACH, id, nullptr, thread.signalToPass) != 0 && errno != ESRCH) {
            throw SystemError("PTRACE_DETACH");
        }
        thread.state = ThreadState::Gone;
    }
}

bool BackgroundProgram::AnyThreadRunning() const {
    for (const auto& [id, thread] : threads_) {
        if (thread.state == ThreadState::Starting || thread.state == ThreadState::Running) {
            return true;
        }
    }
    return false;
}

// A NUL-terminated text in the held program's memory, read word by word
// through a thread that is in a stop.
std::string BackgroundProgram::TextAt(pid_t thread, std::uint64_t address) const {
    std::string text;
    for (;;) {
        errno = 0;
        const long word = ptrace(PTRACE_PEEKDATA, thread, address + text.size(), nullptr);
        if (errno != 0) throw SystemError("PTRACE_PEEKDATA");
        char bytes[sizeof word];
        std::memcpy(bytes, &word, sizeof word);
        for (const char byte : bytes) {
            if (byte == '\0') return text;
            text += byte;
        }
    }
}

}  // namespace rendalix::testing
