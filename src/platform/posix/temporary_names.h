#pragma once
// The named temporary files this process is writing, removed when a signal
// that ends the process arrives (SIGINT, SIGTERM, SIGHUP), so that an
// interrupted run leaves none behind. For the platform layer only.
//
// The handler is installed with the first name, and only for the signals
// whose action is still the default one: an ignored signal stays ignored, and
// a handler of the program's own stays in place. It removes every registered
// file, then ends the process by the signal's default action, as if it had
// not been there. A file left by SIGKILL is removed by the next run that
// writes into its folder (stale_temporaries.h).
#include <signal.h>

#include <filesystem>

namespace rendalix::platform {

// While one of these lives, the three signals wait in this thread, so that a
// file and its registration come and go together.
class TerminationSignalsHeld {
  public:
    TerminationSignalsHeld();
    ~TerminationSignalsHeld();
    TerminationSignalsHeld(const TerminationSignalsHeld&) = delete;
    TerminationSignalsHeld& operator=(const TerminationSignalsHeld&) = delete;

  private:
    sigset_t previous_;
    bool held_;
};

// Registers a temporary file's path; -1 when the registry is full (the file
// is then not removed on a signal) or the path is too long for it.
int RegisterTemporaryName(const std::filesystem::path& path);

// Ends a registration (-1 is ignored).
void UnregisterTemporaryName(int slot);

}  // namespace rendalix::platform
