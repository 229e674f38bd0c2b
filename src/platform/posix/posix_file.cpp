#include "platform/posix/posix_file.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace rendalix::platform::posix {

namespace {

constexpr std::size_t kChunkSize = 64 * 1024;

// read() that retries when a signal interrupts it.
ssize_t ReadSome(int fd, char* buffer, std::size_t size) {
    for (;;) {
        const ssize_t count = read(fd, buffer, size);
        if (count >= 0 || errno != EINTR) return count;
    }
}

// The most pieces one writev() takes.
constexpr std::size_t kMaxPiecesPerWrite = IOV_MAX;

// The next pieces to write, starting `skip` bytes into the first one.
std::vector<iovec> NextPieces(std::span<const std::string_view> pieces, std::size_t skip) {
    std::vector<iovec> batch;
    batch.reserve(std::min(pieces.size(), kMaxPiecesPerWrite));
    for (std::string_view piece : pieces) {
        if (batch.size() == kMaxPiecesPerWrite) break;
        piece.remove_prefix(std::exchange(skip, 0));
        if (piece.empty()) continue;
        // writev() only reads the bytes; iovec has no const member.
        batch.push_back(iovec{const_cast<char*>(piece.data()), piece.size()});
    }
    return batch;
}

// Errors of copy_file_range() that only say it can't do this copy (another
// file system, an old kernel, a file system without it): the bytes are then
// copied through memory.
bool KernelCopyUnavailable(int error) {
    return error == EXDEV || error == EINVAL || error == ENOSYS || error == EOPNOTSUPP;
}

// Lets the kernel copy the bytes without them passing through this process.
// Nothing when it can't do so before the first byte is copied.
std::optional<bool> CopyInKernel(int from, int to, std::size_t expected, std::size_t& copied) {
    constexpr std::size_t kMostPerCall = std::size_t{1} << 30;
    for (;;) {
        const ssize_t count = copy_file_range(from, nullptr, to, nullptr, kMostPerCall, 0);
        if (count == 0) return true;
        if (count < 0) {
            if (errno == EINTR) continue;
            if (copied == 0 && KernelCopyUnavailable(errno)) return std::nullopt;
            return false;
        }
        copied += static_cast<std::size_t>(count);
        // As with reads, less than asked for once the expected bytes are
        // there means the file has ended.
        if (static_cast<std::size_t>(count) < kMostPerCall && expected > 0 && copied >= expected) {
            return true;
        }
    }
}

}  // namespace

FileDescriptor::~FileDescriptor() {
    Close();
}

FileDescriptor::FileDescriptor(FileDescriptor&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)) {}

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept {
    if (this != &other) {
        Close();
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

bool FileDescriptor::Close() {
    if (fd_ < 0) return true;
    // On Linux the descriptor is released even when close() reports EINTR, so
    // it must not be closed a second time.
    const int result = close(std::exchange(fd_, -1));
    return result == 0;
}

FileDescriptor OpenRegularFileForReading(const std::filesystem::path& path, struct stat& status,
                                         const struct stat* linkStatus) {
    // Looking first keeps FIFOs and devices from being opened at all: opening
    // a FIFO releases a writer waiting for a reader, and some devices act on open.
    status = {};
    const bool knownRegular = linkStatus != nullptr && S_ISREG(linkStatus->st_mode);
    if (knownRegular) {
        status = *linkStatus;
    } else if (stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) {
        return FileDescriptor();
    }
    FileDescriptor file(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    // The name may have been given to something else in between.
    if (!file.isOpen() || fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode)) {
        return FileDescriptor();
    }
    return file;
}

bool ReadToEnd(int fd, std::string& bytes) {
    std::size_t used = bytes.size();
    for (;;) {
        bytes.resize(used + kChunkSize);
        const ssize_t count = ReadSome(fd, bytes.data() + used, kChunkSize);
        if (count <= 0) {
            bytes.resize(used);
            return count == 0;
        }
        used += static_cast<std::size_t>(count);
    }
}

bool ReadUpTo(int fd, char* buffer, std::size_t size, std::size_t expected, std::size_t& filled) {
    filled = 0;
    while (filled < size) {
        const std::size_t asked = size - filled;
        const ssize_t count = ReadSome(fd, buffer + filled, asked);
        if (count < 0) return false;
        if (count == 0) break;
        filled += static_cast<std::size_t>(count);
        // A regular file gives less than asked only at its end.
        if (static_cast<std::size_t>(count) < asked && filled >= expected) break;
    }
    return true;
}

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t count = write(fd, bytes.data(), bytes.size());
        if (count < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(count));
    }
    return true;
}

bool WriteAll(int fd, std::span<const std::string_view> pieces) {
    std::size_t skip = 0;  // bytes of pieces.front() already written
    for (;;) {
        while (!pieces.empty() && pieces.front().size() == skip) {
            pieces = pieces.subspan(1);
            skip = 0;
        }
        if (pieces.empty()) return true;
        const std::vector<iovec> batch = NextPieces(pieces, skip);
        const ssize_t count = writev(fd, batch.data(), static_cast<int>(batch.size()));
        if (count < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        // A short write ends anywhere, even inside a piece.
        auto written = static_cast<std::size_t>(count);
        while (written > 0 && !pieces.empty()) {
            const std::size_t rest = pieces.front().size() - skip;
            if (written < rest) {
                skip += written;
                break;
            }
            written -= rest;
            pieces = pieces.subspan(1);
            skip = 0;
        }
    }
}

bool CopyToEnd(int from, int to, std::size_t expected, std::size_t& copied) {
    copied = 0;
    if (const std::optional<bool> done = CopyInKernel(from, to, expected, copied)) return *done;
    std::array<char, kChunkSize> buffer;
    for (;;) {
        const ssize_t count = ReadSome(from, buffer.data(), buffer.size());
        if (count < 0) return false;
        if (count == 0) return true;
        const auto size = static_cast<std::size_t>(count);
        if (!WriteAll(to, std::string_view(buffer.data(), size))) return false;
        copied += size;
    }
}

}  // namespace rendalix::platform::posix
