// Reading, writing and copying whole files through the Win32 calls.
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <new>
#include <optional>
#include <utility>

#include "platform/file_contents.h"
#include "platform/file_context.h"
#include "platform/file_system.h"
#include "platform/stale_temporaries.h"
#include "platform/win32/file_context_state.h"
#include "platform/win32/held_temporary_file.h"
#include "platform/win32/read_origin.h"
#include "platform/win32/system_error.h"
#include "platform/win32/win32_handle.h"
#include "platform/win32/win32_path.h"

namespace rendalix::platform {

namespace {

using win32::ExtendedLengthPath;
using win32::FileHandle;

// ReadFile and WriteFile take at most a DWORD of bytes per call.
constexpr std::size_t kMostPerCall = std::size_t{1} << 30;
constexpr int kNameAttempts = 100;
constexpr int kHoldAttempts = 3;

std::size_t PhysicalMemoryBytes() {
    MEMORYSTATUSEX status{};
    status.dwLength = sizeof status;
    if (!GlobalMemoryStatusEx(&status)) return SIZE_MAX;
    return static_cast<std::size_t>(status.ullTotalPhys);
}

FileError NotARegularFile() {
    return FileError{FileErrorCode::NotARegularFile, u"not a regular file"};
}

// Opens a regular file for reading while nobody else may write it: a file
// that another program holds open for writing can't be opened at all.
// Folders, devices and pipes give a closed handle, and `why` learns why.
FileHandle OpenRegularFileForReading(const std::wstring& path, std::size_t& size,
                                     BY_HANDLE_FILE_INFORMATION& information, FileError* why) {
    FileHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!file.isOpen()) return win32::NoteLastError(why), FileHandle();
    if (GetFileType(file.get()) != FILE_TYPE_DISK)
        return NoteFileError(why, NotARegularFile()), FileHandle();
    LARGE_INTEGER length;
    if (!GetFileInformationByHandle(file.get(), &information) ||
        !GetFileSizeEx(file.get(), &length) || length.QuadPart < 0) {
        return win32::NoteLastError(why), FileHandle();
    }
    if ((information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return NoteFileError(why, NotARegularFile()), FileHandle();
    }
    size = static_cast<std::size_t>(length.QuadPart);
    return file;
}

// Whether the file that could not be opened (for the reason `why` holds)
// stands there all the same and we may not read it. A folder can't be
// opened as a file at all: it is none.
bool StandsButIsShut(const std::wstring& path, FileError& why) {
    if (why.code != FileErrorCode::PermissionDenied) return false;
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        why = NotARegularFile();
        return false;
    }
    return attributes != INVALID_FILE_ATTRIBUTES;
}

// Reads exactly `size` bytes; false when the file ends sooner or a read fails.
bool ReadExactly(HANDLE file, char* buffer, std::size_t size, FileError* why) {
    std::size_t filled = 0;
    while (filled < size) {
        DWORD count = 0;
        const auto wanted = static_cast<DWORD>(std::min(size - filled, kMostPerCall));
        if (!ReadFile(file, buffer + filled, wanted, &count, nullptr)) {
            return win32::NoteLastError(why);
        }
        if (count == 0) return NoteFileError(why, ChangedWhileReadError()), false;
        filled += count;
    }
    return true;
}

bool WriteAll(HANDLE file, std::string_view bytes, FileError* why) {
    while (!bytes.empty()) {
        DWORD count = 0;
        const auto wanted = static_cast<DWORD>(std::min(bytes.size(), kMostPerCall));
        if (!WriteFile(file, bytes.data(), wanted, &count, nullptr)) {
            return win32::NoteLastError(why);
        }
        if (count == 0) return win32::NoteLastError(why, ERROR_DISK_FULL);
        bytes.remove_prefix(count);
    }
    return true;
}

// What stands at an extended-length path a result is to be written at.
enum class WriteTarget {
    Free,         // nothing
    Replaceable,  // a plain file without the read-only attribute
    Refused,      // a folder, a link or a junction (never followed, never
                  // replaced), a read-only file, or a path that can't be looked at
};

WriteTarget CheckWriteTarget(const std::wstring& target, FileError* why) {
    const DWORD attributes = GetFileAttributesW(target.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND) return WriteTarget::Free;
        return win32::NoteLastError(why, error), WriteTarget::Refused;
    }
    if ((attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0) {
        return win32::NoteLastError(why, ERROR_ALREADY_EXISTS), WriteTarget::Refused;
    }
    if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) {
        return win32::NoteLastError(why, ERROR_ACCESS_DENIED), WriteTarget::Refused;
    }
    return WriteTarget::Replaceable;
}

// Removes a temporary file by its name, also one that a copy made read-only.
void RemoveTemporaryFile(const std::wstring& path) {
    if (DeleteFileW(path.c_str())) return;
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileW(path.c_str());
}

}  // namespace

ReadStatus FileContext::ReadRegularFile(std::u16string_view path, FileContents& contents,
                                        FileError* why) {
    contents = FileContents();
    const std::wstring native = path.empty() ? std::wstring() : ExtendedLengthPath(path);
    if (native.empty()) return win32::NoteLastError(why, ERROR_INVALID_NAME), ReadStatus::NotOpened;
    std::size_t size = 0;
    BY_HANDLE_FILE_INFORMATION information;
    FileError notOpened;
    FileHandle file = OpenRegularFileForReading(native, size, information, &notOpened);
    if (!file.isOpen()) {
        const bool shut = StandsButIsShut(native, notOpened);
        NoteFileError(why, std::move(notOpened));
        return shut ? ReadStatus::NoAccess : ReadStatus::NotOpened;
    }
    if (size > PhysicalMemoryBytes()) {
        return win32::NoteLastError(why, ERROR_NOT_ENOUGH_MEMORY), ReadStatus::ReadError;
    }
    try {
        // Nobody can write the file while it is open, so it keeps its size.
        auto buffer = std::unique_ptr<char[]>(new char[size == 0 ? 1 : size]);
        if (!ReadExactly(file.get(), buffer.get(), size, why)) return ReadStatus::ReadError;
        contents = FileContents::FromBuffer(std::move(buffer), size);
        // Held open, and so unchanged, until the caller drops the contents.
        contents.KeepOrigin(std::make_unique<win32::FileReadOrigin>(std::move(file), information));
        return ReadStatus::Ok;
    } catch (const std::bad_alloc&) {
        // Too large for the memory left: reported like any unreadable file.
    }
    win32::NoteLastError(why, ERROR_NOT_ENOUGH_MEMORY);
    return ReadStatus::ReadError;
}

struct StagedWrite::Impl {
    win32::HeldTemporaryFile file;
    std::wstring target;
    // Nothing stood at the target when it was staged.
    bool targetFree;
};

std::optional<StagedWrite> FileContext::Stage(std::u16string_view path,
                                              const std::vector<std::string_view>& pieces,
                                              FileError* why) {
    std::wstring target = path.empty() ? std::wstring() : ExtendedLengthPath(path);
    if (target.empty()) return win32::NoteLastError(why, ERROR_INVALID_NAME), std::nullopt;
    const std::wstring folder = win32::FolderOf(target);
    state_->SweepOnce(folder);
    const WriteTarget standing = CheckWriteTarget(target, why);
    if (standing == WriteTarget::Refused) return std::nullopt;
    std::optional<win32::HeldTemporaryFile> file = win32::HeldTemporaryFile::Create(folder);
    if (!file) return win32::NoteLastError(why), std::nullopt;
    for (const std::string_view piece : pieces) {
        if (!WriteAll(file->get(), piece, why)) return std::nullopt;
    }
    // No flush to disk: the file takes its name only once all its bytes are
    // written, so anyone opening it by name sees it whole. It stays open, so
    // nobody else can take it over until then.
    return StagedWrite(std::make_unique<StagedWrite::Impl>(
        StagedWrite::Impl{std::move(*file), std::move(target), standing == WriteTarget::Free}));
}

StagedWrite::StagedWrite(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
StagedWrite::~StagedWrite() = default;
StagedWrite::StagedWrite(StagedWrite&& other) noexcept = default;

std::optional<FileIdentity> StagedWrite::TargetIdentity() const {
    // A target free when staged stays free: Commit never replaces anything
    // that has come to stand there since.
    if (impl_->targetFree) return std::nullopt;
    return win32::IdentifyExtendedPath(impl_->target);
}

bool StagedWrite::Commit(FileError* why) {
    Impl& staged = *impl_;
    // Where the target was free, only a free name is taken: something put
    // there since was not checked against the run's sources. Else what Stage
    // refused may have been put there meanwhile; a target made read-only or
    // opened by another program after this check makes the rename fail.
    if (!staged.targetFree && CheckWriteTarget(staged.target, why) == WriteTarget::Refused) {
        return false;
    }
    return staged.file.RenameTo(staged.target, !staged.targetFree) || win32::NoteLastError(why);
}

bool FileContext::CopyFileIfAbsent(std::u16string_view source, std::u16string_view target,
                                   FileError* why) {
    const std::wstring from = source.empty() ? std::wstring() : ExtendedLengthPath(source);
    const std::wstring to = target.empty() ? std::wstring() : ExtendedLengthPath(target);
    if (from.empty() || to.empty()) return win32::NoteLastError(why, ERROR_INVALID_NAME);
    state_->SweepOnce(win32::FolderOf(to));
    const DWORD attributes = GetFileAttributesW(from.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return win32::NoteLastError(why);
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return NoteFileError(why, NotARegularFile()), false;
    }
    if (GetFileAttributesW(to.c_str()) != INVALID_FILE_ATTRIBUTES) {
        return win32::NoteLastError(why, ERROR_FILE_EXISTS);
    }
    // Copied under a temporary name first, so that a failed copy leaves no
    // partial target; the rename never replaces a target made meanwhile.
    const std::wstring folder = win32::FolderOf(to);
    int notHeld = 0;
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        const std::wstring name = win32::TemporaryFileName(folder);
        if (!CopyFileW(from.c_str(), name.c_str(), TRUE)) {
            const DWORD error = GetLastError();
            if (error == ERROR_FILE_EXISTS) continue;
            return win32::NoteLastError(why, error);
        }
        // Held from here on, like a staged file. In the moment before, another
        // run's sweep may have taken the copy for a stale one (it is then made
        // again under another name), or another program opened it.
        std::optional<win32::HeldTemporaryFile> copy = win32::HeldTemporaryFile::Hold(name);
        if (copy) return copy->RenameTo(to, false) || win32::NoteLastError(why);
        RemoveTemporaryFile(name);
        if (++notHeld == kHoldAttempts) return win32::NoteLastError(why, ERROR_SHARING_VIOLATION);
    }
    return win32::NoteLastError(why, ERROR_FILE_EXISTS);
}

}  // namespace rendalix::platform
