// The folders this process has already swept of stale temporary files, so that
// a folder is swept the first time the process writes into it and not again.
// Folders are known by their path and identity (volume and file number): a
// folder made anew under an old path, whose file number may be the old one's
// or not, is swept again unless both match. Another spelling of a path
// sweeps the folder again, which does no harm.
#include <windows.h>

#include <mutex>
#include <set>
#include <string>
#include <utility>

#include "platform/file_identity.h"
#include "platform/stale_temporaries.h"
#include "platform/win32/read_origin.h"
#include "platform/win32/win32_path.h"

namespace rendalix::platform {

namespace {

struct SweptFolders {
    std::mutex mutex;
    std::set<std::pair<std::wstring, FileIdentity>> folders;
};

SweptFolders& TheSweptFolders() {
    static SweptFolders swept;
    return swept;
}

}  // namespace

void RemoveStaleTemporaryFilesOnce(const std::filesystem::path& folder) {
    std::wstring path = win32::ExtendedLengthPath(folder.empty() ? u"." : folder.u16string());
    const std::optional<FileIdentity> identity = win32::IdentifyExtendedPath(path);
    if (!identity) return;
    SweptFolders& swept = TheSweptFolders();
    {
        const std::lock_guard lock(swept.mutex);
        if (!swept.folders.emplace(std::move(path), *identity).second) return;
    }
    RemoveStaleTemporaryFiles(folder);
}

}  // namespace rendalix::platform
