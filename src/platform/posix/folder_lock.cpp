#include "platform/folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include "platform/file_system.h"

namespace rendalix::platform {

// Each TryTake opens the folder anew, so the lock always belongs to the
// folder that the path names at that moment. The descriptor is not handed
// to programs the run starts.
FolderLockAttempt FolderLock::TryTake(std::u16string_view folder) {
    Release();
    const int fd =
        open(ToNativePath(folder).c_str(), O_RDONLY | O_DIRECTORY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return FolderLockAttempt::Unavailable;
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
        held_ = fd;
        return FolderLockAttempt::Taken;
    }
    const int error = errno;
    close(fd);
    return error == EWOULDBLOCK || error == EINTR ? FolderLockAttempt::HeldElsewhere
                                                  : FolderLockAttempt::Unavailable;
}

// Closing the descriptor lets go of the lock.
void FolderLock::Release() {
    if (!Holds()) return;
    close(static_cast<int>(held_));
    held_ = kNothing;
}

}  // namespace rendalix::platform
