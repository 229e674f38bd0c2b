/*
 * Turns errno values into FileError: the number is sorted into a coarse code, while the text is
 * the system's message for that same number, so errors sharing a code still differ in wording.
 */
#include "platform/posix/system_error.h"

#include <system_error>

#include "platform/text_encoding.h"

namespace rendalix::platform::posix {

namespace {

FileErrorCode CodeOf(int error) {
    switch (error) {
        case ENOENT:
        // A parent in the path is no folder, so the name can't exist.
        case ENOTDIR:
            return FileErrorCode::NotFound;
        case EACCES:
        case EPERM:
            return FileErrorCode::PermissionDenied;
        case ETXTBSY:
        case EBUSY:
            return FileErrorCode::InUse;
        case ENOSPC:
        case EDQUOT:
        case EFBIG:
            return FileErrorCode::NoSpace;
        case ENAMETOOLONG:
            return FileErrorCode::NameTooLong;
        case EEXIST:
        case EISDIR:
        case ELOOP:
        case ENOTEMPTY:
            return FileErrorCode::InTheWay;
        case EROFS:
            return FileErrorCode::ReadOnlyFileSystem;
        case EIO:
            return FileErrorCode::InputOutput;
        case ENOMEM:
            return FileErrorCode::OutOfMemory;
        // EINVAL, for one, ends here; its message still tells it apart.
        default:
            return FileErrorCode::Other;
    }
}

}  // namespace

FileError ErrorFromErrno(int error) {
    return ErrorFromErrno(error, CodeOf(error));
}

FileError ErrorFromErrno(int error, FileErrorCode code) {
    // The generic category's message is strerror()'s text, got thread-safely.
    return FileError{code, Utf8ToUtf16(std::generic_category().message(error))};
}

// An omitted error is errno as it stands at the call, so call this before anything that may change
// it.
bool NoteErrno(FileError* why, int error) {
    if (why != nullptr) *why = ErrorFromErrno(error);
    return false;
}

}  // namespace rendalix::platform::posix
