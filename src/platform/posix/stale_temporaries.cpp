#include "platform/stale_temporaries.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "platform/posix/posix_file.h"
#include "platform/posix/staged_file.h"

namespace rendalix::platform {

namespace fs = std::filesystem;

namespace {

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

std::vector<std::string> TemporaryNamesIn(const fs::path& folder) {
    std::vector<std::string> names;
    DIR* listing = opendir(folder.c_str());
    if (listing == nullptr) return names;
    while (const dirent* entry = readdir(listing)) {
        if (IsStagingTemporaryName(entry->d_name)) names.emplace_back(entry->d_name);
    }
    closedir(listing);
    return names;
}

// Removes one temporary file if it is a regular file nobody holds. The lock
// is taken through a descriptor of our own, and the name is removed only
// while the name still leads to the locked file: a name that has been
// renamed onto a result, or removed and made anew, in the meantime stays.
bool RemoveIfStale(const fs::path& path) {
    struct stat byName;
    if (lstat(path.c_str(), &byName) != 0 || !S_ISREG(byName.st_mode)) return false;
    const posix::FileDescriptor file(
        open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!file.isOpen()) return false;
    if (flock(file.get(), LOCK_EX | LOCK_NB) != 0) return false;
    struct stat opened;
    if (fstat(file.get(), &opened) != 0 || !S_ISREG(opened.st_mode)) return false;
    if (lstat(path.c_str(), &byName) != 0 || !S_ISREG(byName.st_mode) ||
        !SameFile(opened, byName)) {
        return false;
    }
    return unlink(path.c_str()) == 0;
}

}  // namespace

bool LockAsWriter(int fd) {
    int result;
    do {
        result = flock(fd, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    return result == 0;
}

int RemoveStaleTemporaryFiles(const fs::path& folder) {
    const fs::path where = folder.empty() ? fs::path(".") : folder;
    int removed = 0;
    for (const std::string& name : TemporaryNamesIn(where)) removed += RemoveIfStale(where / name);
    return removed;
}

}  // namespace rendalix::platform
