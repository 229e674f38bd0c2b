#pragma once
// A program started without waiting for it, for tests that stop it midway.
// A traced program can be held at a chosen system call, so that a test acts
// at an exact moment of the run rather than after a guessed delay. Every
// thread of a traced program is traced, the ones it starts included.
#include <sys/types.h>

#include <array>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace rendalix::testing {

struct BackgroundProgramOptions {
    // A descriptor to give the program as its standard output; -1: /dev/null.
    int standardOutput = -1;
    // Whether the program runs under this process's control (RunUntilSystemCall).
    bool traced = false;
};

// A thread of a traced program held at the entry or the exit of a system call.
struct SystemCallStop {
    pid_t thread = -1;  // the thread that makes the call
    bool atEntry = false;
    long number = -1;                          // SYS_... of the call
    std::array<std::uint64_t, 6> arguments{};  // the call's arguments
    std::int64_t result = 0;                   // at the exit: the result, or -errno
};

class BackgroundProgram {
  public:
    // Starts the program in the working folder, with no standard input and
    // its error output thrown away. A traced program waits for
    // RunUntilSystemCall before it does anything; it gets a process group of
    // its own, so that waiting for its threads never reaps other children.
    BackgroundProgram(const std::string& program, const std::vector<std::string>& arguments,
                      const std::filesystem::path& workingFolder,
                      BackgroundProgramOptions options = {});
    // Kills the program if it is still running, and waits for its end.
    ~BackgroundProgram();
    BackgroundProgram(const BackgroundProgram&) = delete;
    BackgroundProgram& operator=(const BackgroundProgram&) = delete;

    // True once the program has ended; never waits.
    bool HasEnded();
    // Waits for the program's end; a program still traced runs on to it.
    void Wait();
    // Sends SIGKILL unless the program has ended, then waits for its end.
    void Kill();
    // After its end: whether the program was killed by a signal.
    bool WasKilled() const;
    // After its end: its exit code, or -1 when it did not exit by itself.
    int ExitCode() const;

    // Traced programs: lets the program run until `isTheMoment` accepts one
    // of the system call stops of any of its threads, and leaves it held
    // there. False when the program ended first.
    bool RunUntilSystemCall(const std::function<bool(const SystemCallStop&)>& isTheMoment);
    // Ends the tracing of a held program, thread by thread: it goes on by
    // itself. (A program that ends while traced can't check itself for leaks
    // under the sanitizers.)
    void Release();
    // While held: the path that a call giving a file a name (link, linkat,
    // rename, renameat, renameat2) gives it; "" for any other call.
    std::string NewNameGivenBy(const SystemCallStop& call) const;

  private:
    enum class ThreadState {
        Starting,  // announced by its creator's clone stop; its first stop is yet to come
        Running,
        Stopped,  // in a tracing stop, waiting for this process to let it go on
        Gone,     // ended, or no longer traced
    };
    struct TracedThread {
        ThreadState state = ThreadState::Starting;
        int signalToPass = 0;  // the program's own signal, given back when it goes on
        SystemCallStop lastEntry;
        bool insideCall = false;  // let go from the entry of lastEntry's call
    };
    struct ThreadStatus {
        pid_t thread = -1;
        int status = 0;
    };

    std::optional<ThreadStatus> WaitForThread(bool block);
    ThreadStatus NextThreadStatus();
    std::optional<SystemCallStop> Examine(const ThreadStatus& next);
    void NoteEnd(const ThreadStatus& next);
    void LetNamingCallsComplete(pid_t heldThread);
    bool HasUnexaminedStatus(pid_t thread) const;
    void LetStoppedThreadsGoOn();
    void DetachStoppedThreads();
    bool AnyThreadRunning() const;
    std::string TextAt(pid_t thread, std::uint64_t address) const;

    pid_t pid_ = -1;
    bool traced_ = false;   // the program has its own process group
    bool tracing_ = false;  // its threads are traced (until Release)
    bool ended_ = false;
    int status_ = 0;
    std::map<pid_t, TracedThread> threads_;  // every thread ever traced, by id
    std::deque<ThreadStatus> unexamined_;    // stops seen but not yet offered to a moment
};

}  // namespace rendalix::testing
