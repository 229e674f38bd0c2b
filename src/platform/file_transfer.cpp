// Reading, writing and copying whole files.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <optional>
#include <vector>

#include "platform/file_system.h"
#include "platform/posix_file.h"
#include "platform/staged_file.h"

namespace rendalix::platform {

namespace fs = std::filesystem;

namespace {

std::size_t PhysicalMemoryBytes() {
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGE_SIZE);
    if (pages <= 0 || pageSize <= 0) return SIZE_MAX;
    return static_cast<std::size_t>(pages) * static_cast<std::size_t>(pageSize);
}

constexpr mode_t kNewFileMode = 0666;  // the umask takes off what the user doesn't want
constexpr mode_t kPermissionBits = 07777;

bool IsOneOfOurGroups(gid_t group) {
    if (group == getegid()) return true;
    const int count = getgroups(0, nullptr);
    if (count <= 0) return false;
    std::vector<gid_t> groups(static_cast<std::size_t>(count));
    const int filled = getgroups(count, groups.data());
    if (filled < 0) return false;
    groups.resize(static_cast<std::size_t>(filled));
    return std::find(groups.begin(), groups.end(), group) != groups.end();
}

// Whether the mode bits of the file's owner, group or others, whichever class
// applies to us, allow writing. Unlike the kernel this makes no exception for
// root: a file marked read-only stays unchanged for everybody.
bool ModeAllowsUsToWrite(const struct stat& status) {
    if (status.st_uid == geteuid()) return (status.st_mode & S_IWUSR) != 0;
    if (IsOneOfOurGroups(status.st_gid)) return (status.st_mode & S_IWGRP) != 0;
    return (status.st_mode & S_IWOTH) != 0;
}

fs::path RealPath(const fs::path& path) {
    const std::unique_ptr<char, decltype(&std::free)> resolved(realpath(path.c_str(), nullptr),
                                                               &std::free);
    return resolved ? fs::path(resolved.get()) : fs::path();
}

// What WriteFileWhole is about to replace.
struct WriteTarget {
    fs::path path;                       // where the new file goes (links resolved)
    std::optional<mode_t> previousMode;  // the mode of the file it replaces, if any
};

// Where the bytes for a path may go, or nothing when the write must be refused.
std::optional<WriteTarget> CheckWriteTarget(const fs::path& path) {
    if (path.empty() || !path.has_filename()) return std::nullopt;
    struct stat status;
    if (lstat(path.c_str(), &status) != 0) {
        if (errno != ENOENT) return std::nullopt;
        return WriteTarget{path, std::nullopt};
    }
    fs::path target = path;
    if (S_ISLNK(status.st_mode)) {
        // A link to a regular file stays a link; the file it leads to is replaced.
        if (stat(path.c_str(), &status) != 0) return std::nullopt;
        target = RealPath(path);
        if (target.empty()) return std::nullopt;
    }
    if (!S_ISREG(status.st_mode) || !ModeAllowsUsToWrite(status)) return std::nullopt;
    return WriteTarget{std::move(target), status.st_mode & kPermissionBits};
}

}  // namespace

ReadStatus ReadRegularFile(std::u16string_view path, std::string& bytes) {
    bytes.clear();
    if (path.empty()) return ReadStatus::NotOpened;
    struct stat status;
    const posix::FileDescriptor file = posix::OpenRegularFileForReading(ToNativePath(path), status);
    if (!file.isOpen()) return ReadStatus::NotOpened;
    const auto sizeAtOpen = static_cast<std::size_t>(status.st_size);
    // A file larger than the machine's memory can't be held whole: say so
    // instead of failing the allocation (sparse files make this cheap to meet).
    if (sizeAtOpen > PhysicalMemoryBytes()) return ReadStatus::ReadError;
    try {
        if (posix::ReadToEnd(file.get(), bytes, sizeAtOpen) && bytes.size() >= sizeAtOpen) {
            return ReadStatus::Ok;
        }
    } catch (const std::bad_alloc&) {
        // Too large for the memory left: reported like any unreadable file.
    }
    bytes.clear();
    bytes.shrink_to_fit();
    return ReadStatus::ReadError;
}

bool WriteFileWhole(std::u16string_view path, std::string_view bytes) {
    return WriteFileWhole(path, std::vector<std::string_view>{bytes});
}

bool WriteFileWhole(std::u16string_view path, const std::vector<std::string_view>& pieces) {
    if (path.empty()) return false;
    const std::optional<WriteTarget> target = CheckWriteTarget(ToNativePath(path));
    if (!target) return false;
    std::optional<StagedFile> staged = StagedFile::Create(target->path.parent_path(), kNewFileMode);
    if (!staged) return false;
    if (target->previousMode && fchmod(staged->fd(), *target->previousMode) != 0) return false;
    return posix::WriteAll(staged->fd(), pieces) && staged->PublishReplacing(target->path);
}

bool CopyFileIfAbsent(std::u16string_view source, std::u16string_view target) {
    if (source.empty() || target.empty()) return false;
    struct stat sourceStatus;
    const posix::FileDescriptor from =
        posix::OpenRegularFileForReading(ToNativePath(source), sourceStatus);
    if (!from.isOpen()) return false;

    const fs::path targetPath = ToNativePath(target);
    struct stat targetStatus;
    if (!targetPath.has_filename() || lstat(targetPath.c_str(), &targetStatus) == 0 ||
        errno != ENOENT) {
        return false;
    }
    // The copy gets the source's permissions, as far as the umask allows.
    std::optional<StagedFile> staged =
        StagedFile::Create(targetPath.parent_path(), sourceStatus.st_mode & 0777);
    if (!staged) return false;
    std::size_t copied = 0;
    return posix::CopyToEnd(from.get(), staged->fd(), copied) &&
           copied >= static_cast<std::size_t>(sourceStatus.st_size) &&
           staged->PublishAsNew(targetPath);
}

}  // namespace rendalix::platform
