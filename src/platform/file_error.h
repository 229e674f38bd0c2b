#pragma once
// Why a file operation failed: the operating system's own words for it, and
// a code that means the same on every system, for scripts to go by. The home
// that met the failure fills it in; the engine passes it up unchanged.
#include <string>
#include <string_view>
#include <utility>

namespace rendalix::platform {

enum class FileErrorCode {
    NotFound,            // no such file or folder on the way
    PermissionDenied,    // no access, or a file marked read-only
    InUse,               // another program holds the file
    NoSpace,             // the device or the user's quota is full
    NameTooLong,         // a name or the whole path is too long
    InTheWay,            // something else stands at the name: a folder, a link, a file
    NotARegularFile,     // a folder, FIFO or device where a file is to be read
    ReadOnlyFileSystem,  // the file system can't be written at all
    InputOutput,         // the device failed
    OutOfMemory,         // too large for the memory left
    ChangedWhileRead,    // another program changed the file while it was read
    Other,               // anything else: the text says what
};

struct FileError {
    FileErrorCode code = FileErrorCode::Other;
    // In the system's words ("No space left on device", "Access denied.").
    std::u16string text;
};

// The code as reports name it: "not-found", "permission-denied", ...
std::string_view FileErrorCodeName(FileErrorCode code);

// A file that changed while it was read: no system call failed, so the
// words are ours.
inline FileError ChangedWhileReadError() {
    return FileError{FileErrorCode::ChangedWhileRead, u"the file changed while it was read"};
}

// Notes the error where the caller asked for it (`why` is not null).
inline void NoteFileError(FileError* why, FileError error) {
    if (why != nullptr) *why = std::move(error);
}

}  // namespace rendalix::platform
