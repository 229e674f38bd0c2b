#pragma once
// A program started without waiting for it, for tests that stop it midway.
#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace rendalix::testing {

class BackgroundProgram {
  public:
    // Starts the program in the working folder, with no standard input and
    // its output thrown away.
    BackgroundProgram(const std::string& program, const std::vector<std::string>& arguments,
                      const std::filesystem::path& workingFolder);
    // Kills the program if it is still running, and waits for its end.
    ~BackgroundProgram();
    BackgroundProgram(const BackgroundProgram&) = delete;
    BackgroundProgram& operator=(const BackgroundProgram&) = delete;

    // True once the program has ended; never waits.
    bool HasEnded();
    // Sends SIGKILL unless the program has ended, then waits for its end.
    void Kill();
    // After its end: whether the program was killed by a signal.
    bool WasKilled() const;

  private:
    void Reap(int status);

    pid_t pid_ = -1;
    bool ended_ = false;
    int status_ = 0;
};

}  // namespace rendalix::testing
