/*
 * Keeps a temporary file open without sharing from its creation, or from the moment a finished
 * copy is taken over, until it either gets its final name or is deleted. The open handle is the
 * state that decides: a successful rename closes it, and a destructor that still finds it open
 * removes the file. Callers can therefore leave at any error without cleaning up. Renaming and the
 * first attempt at deletion go through the handle, and the stored path serves only as the fallback
 * for deletion.
 */
#include "platform/win32/held_temporary_file.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <utility>

#include "platform/win32/win32_path.h"

namespace rendalix::platform::win32 {

namespace {

constexpr int kNameAttempts = 100;
// Writing the bytes, renaming through the handle, and removing through it.
constexpr DWORD kWriterAccess = GENERIC_WRITE | DELETE | FILE_WRITE_ATTRIBUTES;
// While the handle is open, other programs can't open the file to read, write or delete it.
constexpr DWORD kNoSharing = 0;

// The rename request: the fixed part, then the target's name with its end.
std::unique_ptr<std::byte[]> RenameRequest(const std::wstring& target, bool replace, DWORD& size) {
    const std::size_t nameBytes = target.size() * sizeof(wchar_t);
    // Measured from the offset of FileName, because the structure declares only one character of
    // it. A target of 10 characters needs 20 bytes for the name and 2 for its end on top of that
    // offset.
    const std::size_t total = offsetof(FILE_RENAME_INFO, FileName) + nameBytes + sizeof(wchar_t);
    auto request = std::make_unique<std::byte[]>(total);
    auto* info = reinterpret_cast<FILE_RENAME_INFO*>(request.get());
    info->ReplaceIfExists = replace ? TRUE : FALSE;
    info->RootDirectory = nullptr;
    // Counted in bytes and without the terminating null, although the null is copied along.
    info->FileNameLength = static_cast<DWORD>(nameBytes);
    std::memcpy(info->FileName, target.c_str(), nameBytes + sizeof(wchar_t));
    size = static_cast<DWORD>(total);
    return request;
}

}  // namespace

// Only proposes a name: it may be taken already, so callers create the file in a way that fails if
// it exists, and try again. The folder is expected without a trailing backslash. Each thread has
// its own generator, so no lock is needed.
std::wstring TemporaryFileName(const std::wstring& folder) {
    thread_local std::mt19937_64 random{std::random_device{}()};
    constexpr std::wstring_view kDigits = L"0123456789abcdef";
    std::uint64_t value = random();
    std::wstring digits(16, L'0');
    for (wchar_t& digit : digits) {
        // The lowest four bits come first, so a value ending in hexadecimal `1a` gives digits
        // starting with `a1`.
        digit = kDigits[value & 0xF];
        value >>= 4;
    }
    return folder + L"\\.rendalix-" + digits + L".tmp";
}

// The handle needs DELETE access, and the right to write attributes for a read-only file, which
// Windows would otherwise refuse to delete. The file goes once its last handle is closed.
bool DeleteWhenClosed(HANDLE file) {
    FILE_BASIC_INFO basic{};
    if (!GetFileInformationByHandleEx(file, FileBasicInfo, &basic, sizeof basic)) return false;
    if ((basic.FileAttributes & FILE_ATTRIBUTE_READONLY) != 0) {
        // Zero times leave the file's times as they are.
        FILE_BASIC_INFO writable{};
        writable.FileAttributes = basic.FileAttributes & ~FILE_ATTRIBUTE_READONLY;
        // Zero would mean "leave the attributes alone" and keep the file read-only. This happens
        // when read-only was the sole attribute.
        if (writable.FileAttributes == 0) writable.FileAttributes = FILE_ATTRIBUTE_NORMAL;
        if (!SetFileInformationByHandle(file, FileBasicInfo, &writable, sizeof writable)) {
            return false;
        }
    }
    FILE_DISPOSITION_INFO disposition{};
    disposition.DeleteFile = TRUE;
    return SetFileInformationByHandle(file, FileDispositionInfo, &disposition,
                                      sizeof disposition) != 0;
}

std::optional<HeldTemporaryFile> HeldTemporaryFile::Create(const std::wstring& folder) {
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        std::wstring path = TemporaryFileName(folder);
        FileHandle file(CreateFileW(path.c_str(), kWriterAccess, kNoSharing, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
        if (file.isOpen()) return HeldTemporaryFile(std::move(file), std::move(path));
        // Only a taken name is worth another try; an error such as a missing folder would come
        // back under every name.
        if (GetLastError() != ERROR_FILE_EXISTS) return std::nullopt;
    }
    return std::nullopt;
}

// Asks for no right to write data, since the bytes are already there and a copy that is read-only
// would refuse it. When this gives nothing, the file is left standing and removing it is up to the
// caller.
std::optional<HeldTemporaryFile> HeldTemporaryFile::Hold(const std::wstring& path) {
    // The name itself is opened, never what a link there would lead to.
    FileHandle file(CreateFileW(path.c_str(), DELETE | FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES,
                                kNoSharing, nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT,
                                nullptr));
    if (!file.isOpen()) return std::nullopt;
    BY_HANDLE_FILE_INFORMATION information;
    constexpr DWORD kNotAFile = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT;
    if (!GetFileInformationByHandle(file.get(), &information) ||
        (information.dwFileAttributes & kNotAFile) != 0 ||
        IsOpenedByItsOwnName(file.get(), path) == false) {
        return std::nullopt;
    }
    return HeldTemporaryFile(std::move(file), path);
}

HeldTemporaryFile::HeldTemporaryFile(FileHandle file, std::wstring path)
    : file_(std::move(file)), path_(std::move(path)) {}

// An open handle here means that the file never got its final name.
HeldTemporaryFile::~HeldTemporaryFile() {
    if (!file_.isOpen()) return;
    if (DeleteWhenClosed(file_.get())) return;  // the handle closes right after
    // Deleting through the handle was refused: by the name, once closed.
    file_.Close();
    if (!DeleteFileW(path_.c_str())) {
        SetFileAttributesW(path_.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileW(path_.c_str());
    }
}

// Without `replace`, a file already at the target makes the rename fail. After a failure the
// handle stays open, so the destructor still deletes the temporary file.
bool HeldTemporaryFile::RenameTo(const std::wstring& target, bool replace) {
    DWORD size = 0;
    const std::unique_ptr<std::byte[]> request = RenameRequest(target, replace, size);
    if (!SetFileInformationByHandle(file_.get(), FileRenameInfo, request.get(), size)) return false;
    // The file is in place: an error closing the handle changes nothing now.
    file_.Close();
    return true;
}

}  // namespace rendalix::platform::win32
