#pragma once
// Where the running program and the user's data live.
#include <string>

namespace rendalix::platform {

// The full path of the running program's executable file, "" when it can't be
// found out.
std::u16string ProgramPath();

// The data folder the default result folder lies in, "" when it can't be
// found out. No trailing separator. On Linux the user's data folder:
// $XDG_DATA_HOME when set and not empty, else $HOME/.local/share. On Windows
// the machine's common application-data folder (FOLDERID_ProgramData).
std::u16string UserDataFolder();

}  // namespace rendalix::platform
