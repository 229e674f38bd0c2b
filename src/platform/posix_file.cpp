#include "platform/posix_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <utility>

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

FileDescriptor OpenRegularFileForReading(const std::filesystem::path& path, struct stat& status) {
    // Looking first keeps FIFOs and devices from being opened at all: opening
    // a FIFO releases a writer waiting for a reader, and some devices act on open.
    if (stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return FileDescriptor();
    FileDescriptor file(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    // The name may have been given to something else in between.
    if (!file.isOpen() || fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode)) {
        return FileDescriptor();
    }
    return file;
}

bool ReadToEnd(int fd, std::string& bytes, std::size_t sizeHint) {
    std::size_t used = bytes.size();
    // One byte more than expected, so that the read that finds the end needs no new room.
    bytes.resize(used + sizeHint + 1);
    for (;;) {
        if (used == bytes.size()) bytes.resize(used + kChunkSize);
        const ssize_t count = ReadSome(fd, bytes.data() + used, bytes.size() - used);
        if (count <= 0) {
            bytes.resize(used);
            return count == 0;
        }
        used += static_cast<std::size_t>(count);
    }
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

bool CopyToEnd(int from, int to, std::size_t& copied) {
    copied = 0;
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
