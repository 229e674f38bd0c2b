#pragma once
// A program started without waiting for it, for tests that stop it midway.
// A traced program can be held at a chosen system call, so that a test acts
// at an exact moment of the run rather than after a guessed delay.
#include <sys/types.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace rendalix::testing {

struct BackgroundProgramOptions {
    // A descriptor to give the program as its standard output; -1: /dev/null.
    int standardOutput = -1;
    // Whether the program runs under this process's control (RunUntilSystemCall).
    bool traced = false;
};

// A traced program held at the entry or the exit of a system call.
struct SystemCallStop {
    bool atEntry = false;
    long number = -1;                          // SYS_... of the call
    std::array<std::uint64_t, 6> arguments{};  // the call's arguments
    std::int64_t result = 0;                   // at the exit: the result, or -errno
};

class BackgroundProgram {
  public:
    // Starts the program in the working folder, with no standard input and
    // its error output thrown away. A traced program waits for
    // RunUntilSystemCall before it does anything.
    BackgroundProgram(const std::string& program, const std::vector<std::string>& arguments,
                      const std::filesystem::path& workingFolder,
                      BackgroundProgramOptions options = {});
    // Kills the program if it is still running, and waits for its end.
    ~BackgroundProgram();
    BackgroundProgram(const BackgroundProgram&) = delete;
    BackgroundProgram& operator=(const BackgroundProgram&) = delete;

    // True once the program has ended; never waits.
    bool HasEnded();
    // Waits for the program's end.
    void Wait();
    // Sends SIGKILL unless the program has ended, then waits for its end.
    void Kill();
    // After its end: whether the program was killed by a signal.
    bool WasKilled() const;
    // After its end: its exit code, or -1 when it did not exit by itself.
    int ExitCode() const;

    // Traced programs: lets the program run until `isTheMoment` accepts one
    // of its system call stops, and leaves it held there. False when the
    // program ended first.
    bool RunUntilSystemCall(const std::function<bool(const SystemCallStop&)>& isTheMoment);
    // Ends the tracing of a held program: it goes on by itself. (A program
    // that ends while traced can't check itself for leaks under the sanitizers.)
    void Release();
    // While held: the path that a call giving a file a name (link, linkat,
    // rename, renameat, renameat2) gives it; "" for any other call.
    std::string NewNameGivenBy(const SystemCallStop& call) const;

  private:
    void Reap(int status);
    std::string TextAt(std::uint64_t address) const;

    pid_t pid_ = -1;
    bool ended_ = false;
    int status_ = 0;
    SystemCallStop lastEntry_;
};

}  // namespace rendalix::testing
