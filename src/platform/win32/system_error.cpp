/*
 * Turns a Win32 error code into a FileError, which pairs a coarse code to branch on with a text to
 * show. The code comes from a fixed table unless the caller supplies its own; the text comes from
 * the system either way.
 */
#include "platform/win32/system_error.h"

#include <string>

namespace rendalix::platform::win32 {

namespace {

FileErrorCode CodeOf(DWORD error) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_DRIVE:
        case ERROR_BAD_NETPATH:
        case ERROR_BAD_NET_NAME:
            return FileErrorCode::NotFound;
        case ERROR_ACCESS_DENIED:
            return FileErrorCode::PermissionDenied;
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
        case ERROR_USER_MAPPED_FILE:
            return FileErrorCode::InUse;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return FileErrorCode::NoSpace;
        case ERROR_FILENAME_EXCED_RANGE:
        // Despite its name, the system's text for this code says that the file name is too long.
        case ERROR_BUFFER_OVERFLOW:
            return FileErrorCode::NameTooLong;
        case ERROR_ALREADY_EXISTS:
        case ERROR_FILE_EXISTS:
        case ERROR_DIRECTORY:
            return FileErrorCode::InTheWay;
        case ERROR_WRITE_PROTECT:
            return FileErrorCode::ReadOnlyFileSystem;
        case ERROR_CRC:
        case ERROR_READ_FAULT:
        case ERROR_WRITE_FAULT:
        case ERROR_GEN_FAILURE:
        case ERROR_IO_DEVICE:
            return FileErrorCode::InputOutput;
        case ERROR_NOT_ENOUGH_MEMORY:
        case ERROR_OUTOFMEMORY:
            return FileErrorCode::OutOfMemory;
        default:
            // Codes without a case of their own still differ in their message.
            return FileErrorCode::Other;
    }
}

// The system's message for the code, without its line end; "error N" where
// the system has none.
std::u16string MessageOf(DWORD error) {
    wchar_t* buffer = nullptr;
    // With ALLOCATE_BUFFER the system allocates the text and stores its address through the buffer
    // argument, hence the cast. IGNORE_INSERTS leaves marks such as %1 as they are, since no
    // arguments are passed for them.
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    // On failure the length is 0 and the buffer stays null, so the text is empty and LocalFree()
    // has nothing to free.
    std::u16string text(buffer, buffer + length);
    LocalFree(buffer);
    while (!text.empty() && (text.back() == u'\n' || text.back() == u'\r' || text.back() == u' ')) {
        text.pop_back();
    }
    if (text.empty()) {
        const std::string number = "error " + std::to_string(error);
        text.assign(number.begin(), number.end());
    }
    return text;
}

}  // namespace

FileError ErrorFromCode(DWORD error) {
    return ErrorFromCode(error, CodeOf(error));
}

FileError ErrorFromCode(DWORD error, FileErrorCode code) {
    return FileError{code, MessageOf(error)};
}

// The default argument is evaluated at the call, so the last error is read before FormatMessageW()
// could overwrite it. With a null `why` no message is made.
bool NoteLastError(FileError* why, DWORD error) {
    if (why != nullptr) *why = ErrorFromCode(error);
    return false;
}

}  // namespace rendalix::platform::win32
