/*
 * Turns an error code into its fixed report word through a switch that names every enumerator and
 * has no default, so that a compiler can warn when a new code is left out.
 */
#include "platform/file_error.h"

namespace rendalix::platform {

// The views returned point at string literals, so they stay valid for the whole run.
std::string_view FileErrorCodeName(FileErrorCode code) {
    switch (code) {
        case FileErrorCode::NotFound:
            return "not-found";
        case FileErrorCode::PermissionDenied:
            return "permission-denied";
        case FileErrorCode::InUse:
            return "in-use";
        case FileErrorCode::NoSpace:
            return "no-space";
        case FileErrorCode::NameTooLong:
            return "name-too-long";
        case FileErrorCode::InTheWay:
            return "in-the-way";
        case FileErrorCode::NotARegularFile:
            return "not-a-regular-file";
        case FileErrorCode::ReadOnlyFileSystem:
            return "read-only-file-system";
        case FileErrorCode::InputOutput:
            return "input-output";
        case FileErrorCode::OutOfMemory:
            return "out-of-memory";
        case FileErrorCode::ChangedWhileRead:
            return "changed-while-read";
        case FileErrorCode::Other:
            break;
    }
    // Reached for Other and for a value that matches no enumerator, so every call returns a word.
    return "other";
}

}  // namespace rendalix::platform
