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

// Opens a regular file for reading while nobody else may write it: a file
// that another program holds open for writing can't be opened at all.
// Folders, devices and pipes give a closed handle.
FileHandle OpenRegularFileForReading(const std::wstring& path, std::size_t& size,
                                     BY_HANDLE_FILE_INFORMATION& information) {
    FileHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!file.isOpen() || GetFileType(file.get()) != FILE_TYPE_DISK) return {};
    LARGE_INTEGER length;
    if (!GetFileInformationByHandle(file.get(), &information) ||
        (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ||
        !GetFileSizeEx(file.get(), &length) || length.QuadPart < 0) {
        return {};
    }
    size = static_cast<std::size_t>(length.QuadPart);
    return file;
}

// Whether the file that could not be opened stands there all the same and
// we may not read it. A folder can't be opened as a file at all: it is none.
bool StandsButIsShut(const std::wstring& path) {
    if (GetLastError() != ERROR_ACCESS_DENIED) return false;
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// Reads exactly `size` bytes; false when the file ends sooner or a read fails.
bool ReadExactly(HANDLE file, char* buffer, std::size_t size) {
    std::size_t filled = 0;
    while (filled < size) {
        DWORD count = 0;
        const auto wanted = static_cast<DWORD>(std::min(size - filled, kMostPerCall));
        if (!ReadFile(file, buffer + filled, wanted, &count, nullptr) || count == 0) return false;
        filled += count;
    }
    return true;
}

bool WriteAll(HANDLE file, std::string_view bytes) {
    while (!bytes.empty()) {
        DWORD count = 0;
        const auto wanted = static_cast<DWORD>(std::min(bytes.size(), kMostPerCall));
        if (!WriteFile(file, bytes.data(), wanted, &count, nullptr) || count == 0) return false;
        bytes.remove_prefix(count);
    }
    return true;
}

// Whether a result may be written at an extended-length path: nothing stands
// there, or a plain file without the read-only attribute. A folder, a link or
// a junction (never followed, never replaced) is refused.
bool MayWriteAt(const std::wstring& target) {
    const DWORD attributes = GetFileAttributesW(target.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return GetLastError() == ERROR_FILE_NOT_FOUND;
    constexpr DWORD kRefused =
        FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_REPARSE_POINT;
    return (attributes & kRefused) == 0;
}

// Removes a temporary file by its name, also one that a copy made read-only.
void RemoveTemporaryFile(const std::wstring& path) {
    if (DeleteFileW(path.c_str())) return;
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileW(path.c_str());
}

}  // namespace

ReadStatus FileContext::ReadRegularFile(std::u16string_view path, FileContents& contents) {
    contents = FileContents();
    if (path.empty()) return ReadStatus::NotOpened;
    const std::wstring native = ExtendedLengthPath(path);
    if (native.empty()) return ReadStatus::NotOpened;
    std::size_t size = 0;
    BY_HANDLE_FILE_INFORMATION information;
    FileHandle file = OpenRegularFileForReading(native, size, information);
    if (!file.isOpen())
        return StandsButIsShut(native) ? ReadStatus::NoAccess : ReadStatus::NotOpened;
    if (size > PhysicalMemoryBytes()) return ReadStatus::ReadError;
    try {
        // Nobody can write the file while it is open, so it keeps its size.
        auto buffer = std::unique_ptr<char[]>(new char[size == 0 ? 1 : size]);
        if (!ReadExactly(file.get(), buffer.get(), size)) return ReadStatus::ReadError;
        contents = FileContents::FromBuffer(std::move(buffer), size);
        // Held open, and so unchanged, until the caller drops the contents.
        contents.KeepOrigin(std::make_unique<ReadOrigin>(std::move(file), information));
        return ReadStatus::Ok;
    } catch (const std::bad_alloc&) {
        // Too large for the memory left: reported like any unreadable file.
    }
    return ReadStatus::ReadError;
}

struct StagedWrite::Impl {
    win32::HeldTemporaryFile file;
    std::wstring target;
};

std::optional<StagedWrite> FileContext::Stage(std::u16string_view path,
                                              const std::vector<std::string_view>& pieces) {
    if (path.empty()) return std::nullopt;
    std::wstring target = ExtendedLengthPath(path);
    if (target.empty()) return std::nullopt;
    const std::wstring folder = win32::FolderOf(target);
    state_->SweepOnce(folder);
    if (!MayWriteAt(target)) return std::nullopt;
    std::optional<win32::HeldTemporaryFile> file = win32::HeldTemporaryFile::Create(folder);
    if (!file) return std::nullopt;
    for (const std::string_view piece : pieces) {
        if (!WriteAll(file->get(), piece)) return std::nullopt;
    }
    // No flush to disk: the file takes its name only once all its bytes are
    // written, so anyone opening it by name sees it whole. It stays open, so
    // nobody else can take it over until then.
    return StagedWrite(std::make_unique<StagedWrite::Impl>(
        StagedWrite::Impl{std::move(*file), std::move(target)}));
}

StagedWrite::StagedWrite(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
StagedWrite::~StagedWrite() = default;
StagedWrite::StagedWrite(StagedWrite&& other) noexcept = default;

std::optional<FileIdentity> StagedWrite::TargetIdentity() const {
    return win32::IdentifyExtendedPath(impl_->target);
}

bool StagedWrite::Commit() {
    // What Stage refused may have been put there meanwhile. A target made
    // read-only or opened by another program after this check makes the
    // rename itself fail.
    if (!MayWriteAt(impl_->target)) return false;
    return impl_->file.RenameTo(impl_->target, true);
}

bool FileContext::CopyFileIfAbsent(std::u16string_view source, std::u16string_view target) {
    if (source.empty() || target.empty()) return false;
    const std::wstring from = ExtendedLengthPath(source);
    const std::wstring to = ExtendedLengthPath(target);
    if (from.empty() || to.empty()) return false;
    state_->SweepOnce(win32::FolderOf(to));
    const DWORD attributes = GetFileAttributesW(from.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return false;
    }
    if (GetFileAttributesW(to.c_str()) != INVALID_FILE_ATTRIBUTES) return false;
    // Copied under a temporary name first, so that a failed copy leaves no
    // partial target; the rename never replaces a target made meanwhile.
    const std::wstring folder = win32::FolderOf(to);
    int notHeld = 0;
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        const std::wstring name = win32::TemporaryFileName(folder);
        if (!CopyFileW(from.c_str(), name.c_str(), TRUE)) {
            if (GetLastError() == ERROR_FILE_EXISTS) continue;
            return false;
        }
        // Held from here on, like a staged file. In the moment before, another
        // run's sweep may have taken the copy for a stale one (it is then made
        // again under another name), or another program opened it.
        std::optional<win32::HeldTemporaryFile> copy = win32::HeldTemporaryFile::Hold(name);
        if (copy) return copy->RenameTo(to, false);
        RemoveTemporaryFile(name);
        if (++notHeld == kHoldAttempts) return false;
    }
    return false;
}

}  // namespace rendalix::platform
