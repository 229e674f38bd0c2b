#pragma once
// What a FileContext keeps in the Win32 home. Windows itself matches names
// ignoring case, so the context keeps no listings here: only the folders the
// run has swept of stale temporary files. For the platform layer only.
#include <set>
#include <string>

#include "platform/file_context.h"

namespace rendalix::platform {

struct FileContext::State {
    FileContextOptions options;
    std::set<std::wstring> sweptFolders;  // extended-length paths

    // Removes the stale temporary files of a folder (an extended-length
    // path) the first time the run writes there.
    void SweepOnce(const std::wstring& folder);
};

}  // namespace rendalix::platform
