#pragma once
// Where the running program and the user's data live.
#include <optional>
#include <string>

namespace rendalix::platform {

// The full path of the running program's executable file, "" when it can't be
// found out.
std::u16string ProgramPath();

// Makes ProgramPath() return a given path while it lives (for tests).
class ScopedProgramPathOverride {
  public:
    explicit ScopedProgramPathOverride(std::u16string path);
    ~ScopedProgramPathOverride();
    ScopedProgramPathOverride(const ScopedProgramPathOverride&) = delete;
    ScopedProgramPathOverride& operator=(const ScopedProgramPathOverride&) = delete;

  private:
    std::optional<std::u16string> previous_;
};

// The data folder the default result folder lies in, "" when it can't be
// found out. No trailing separator. On Linux the user's data folder:
// $XDG_DATA_HOME when set and not empty, else $HOME/.local/share. On Windows
// the machine's common application-data folder (FOLDERID_ProgramData).
std::u16string UserDataFolder();

}  // namespace rendalix::platform
