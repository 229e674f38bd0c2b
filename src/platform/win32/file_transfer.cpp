// Reading, writing and copying whole files through the Win32 calls.
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <new>
#include <optional>
#include <random>
#include <utility>

#include "platform/file_contents.h"
#include "platform/file_system.h"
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

// A name in the folder that no other writer is likely to pick at the same time.
std::wstring TemporaryName(const std::wstring& folder) {
    thread_local std::mt19937_64 random{std::random_device{}()};
    constexpr std::wstring_view kDigits = L"0123456789abcdef";
    std::uint64_t value = random();
    std::wstring suffix(16, L'0');
    for (wchar_t& digit : suffix) {
        digit = kDigits[value & 0xF];
        value >>= 4;
    }
    return folder + L"\\.rendalix-" + suffix + L".tmp";
}

// Removes a temporary file, also one that a copy made read-only.
void RemoveTemporaryFile(const std::wstring& path) {
    if (DeleteFileW(path.c_str())) return;
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileW(path.c_str());
}

// A temporary file in the target's folder, removed at the end unless it took
// the target's name.
class TemporaryFile {
  public:
    explicit TemporaryFile(std::wstring path) : path_(std::move(path)) {}
    ~TemporaryFile() {
        if (!path_.empty()) RemoveTemporaryFile(path_);
    }
    TemporaryFile(TemporaryFile&& other) noexcept : path_(std::exchange(other.path_, {})) {}
    TemporaryFile& operator=(TemporaryFile&&) = delete;
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    const std::wstring& path() const { return path_; }
    // Leaves the file alone at the end (a name that turned out to be taken).
    void Forget() { path_.clear(); }
    // Gives the file the target's name; with `replace`, in place of what
    // stands there, else only where nothing does.
    bool MoveTo(const std::wstring& target, bool replace) {
        if (!MoveFileExW(path_.c_str(), target.c_str(), replace ? MOVEFILE_REPLACE_EXISTING : 0)) {
            return false;
        }
        path_.clear();
        return true;
    }

  private:
    std::wstring path_;
};

// Creates a new temporary file for writing in the folder; the handle is
// closed when none can be made.
std::optional<TemporaryFile> CreateTemporaryFile(const std::wstring& folder, FileHandle& file) {
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        std::wstring name = TemporaryName(folder);
        file = FileHandle(CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
        if (file.isOpen()) return std::optional<TemporaryFile>(std::in_place, std::move(name));
        if (GetLastError() != ERROR_FILE_EXISTS) return std::nullopt;
    }
    return std::nullopt;
}

// Where the bytes for a path may go, or nothing when the write must be
// refused: a folder stands there, a file with the read-only attribute, or a
// link or junction (never followed, never replaced).
std::optional<std::wstring> CheckWriteTarget(std::u16string_view path) {
    std::wstring target = ExtendedLengthPath(path);
    if (target.empty()) return std::nullopt;
    const DWORD attributes = GetFileAttributesW(target.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        if (GetLastError() == ERROR_FILE_NOT_FOUND) return target;
        return std::nullopt;
    }
    constexpr DWORD kRefused =
        FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_REPARSE_POINT;
    if ((attributes & kRefused) != 0) return std::nullopt;
    return target;
}

}  // namespace

ReadStatus ReadRegularFile(std::u16string_view path, FileContents& contents) {
    contents = FileContents();
    if (path.empty()) return ReadStatus::NotOpened;
    const std::wstring native = ExtendedLengthPath(path);
    if (native.empty()) return ReadStatus::NotOpened;
    std::size_t size = 0;
    BY_HANDLE_FILE_INFORMATION information;
    FileHandle file = OpenRegularFileForReading(native, size, information);
    if (!file.isOpen()) return ReadStatus::NotOpened;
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
    TemporaryFile file;
    std::wstring target;
};

std::optional<StagedWrite> StagedWrite::Stage(std::u16string_view path,
                                              const std::vector<std::string_view>& pieces) {
    if (path.empty()) return std::nullopt;
    std::optional<std::wstring> target = CheckWriteTarget(path);
    if (!target) return std::nullopt;
    FileHandle file;
    std::optional<TemporaryFile> temporary = CreateTemporaryFile(win32::FolderOf(*target), file);
    if (!temporary) return std::nullopt;
    for (const std::string_view piece : pieces) {
        if (!WriteAll(file.get(), piece)) return std::nullopt;
    }
    // No flush to disk: the file takes its name only once all its bytes are
    // written, so anyone opening it by name sees it whole.
    if (!file.Close()) return std::nullopt;
    return StagedWrite(std::make_unique<Impl>(Impl{std::move(*temporary), std::move(*target)}));
}

StagedWrite::StagedWrite(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
StagedWrite::~StagedWrite() = default;
StagedWrite::StagedWrite(StagedWrite&& other) noexcept = default;

std::optional<FileIdentity> StagedWrite::TargetIdentity() const {
    return win32::IdentifyExtendedPath(impl_->target);
}

bool StagedWrite::Commit() {
    // A target made read-only, a folder, or opened by another program
    // meanwhile makes the move fail; a link put there is replaced itself.
    return impl_->file.MoveTo(impl_->target, true);
}

bool CopyFileIfAbsent(std::u16string_view source, std::u16string_view target) {
    if (source.empty() || target.empty()) return false;
    const std::wstring from = ExtendedLengthPath(source);
    const std::wstring to = ExtendedLengthPath(target);
    if (from.empty() || to.empty()) return false;
    const DWORD attributes = GetFileAttributesW(from.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return false;
    }
    if (GetFileAttributesW(to.c_str()) != INVALID_FILE_ATTRIBUTES) return false;
    // Copied under a temporary name first, so that a failed copy leaves no
    // partial target; the move never replaces a target made meanwhile.
    const std::wstring folder = win32::FolderOf(to);
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        TemporaryFile temporary(TemporaryName(folder));
        if (CopyFileW(from.c_str(), temporary.path().c_str(), TRUE)) {
            return temporary.MoveTo(to, false);
        }
        if (GetLastError() != ERROR_FILE_EXISTS) {
            return false;
        }
        temporary.Forget();
    }
    return false;
}

}  // namespace rendalix::platform
