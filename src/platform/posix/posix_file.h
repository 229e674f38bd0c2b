#pragma once
// Small helpers over POSIX file descriptors, for the platform layer only.
#include <sys/stat.h>

#include <filesystem>
#include <span>
#include <string>
#include <string_view>

namespace rendalix::platform::posix {

// Owns an open file descriptor and closes it at the end.
class FileDescriptor {
  public:
    FileDescriptor() = default;
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor();
    FileDescriptor(FileDescriptor&& other) noexcept;
    FileDescriptor& operator=(FileDescriptor&& other) noexcept;
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int get() const { return fd_; }
    bool isOpen() const { return fd_ >= 0; }
    // Closes now; false when closing reports an error.
    bool Close();

  private:
    int fd_ = -1;
};

// Opens a regular file for reading, never blocking and never opening a FIFO or
// a device: anything but a regular file (after following links) gives a
// closed descriptor. The file's status at opening goes to status; when the
// descriptor is closed and status shows a regular file, that file stands
// there but could not be opened (errno says why).
// `linkStatus`, when given, is the path's lstat() from just before: when it
// shows a regular file there is no need to look again before opening.
FileDescriptor OpenRegularFileForReading(const std::filesystem::path& path, struct stat& status,
                                         const struct stat* linkStatus = nullptr);

// Appends everything up to the end of the file. False on a read error.
bool ReadToEnd(int fd, std::string& bytes);

// Reads a regular file into `buffer` until `size` bytes are there or the file
// ends; `expected` is its size, after which a short read is taken as its end.
// The number of bytes read goes to filled. False on a read error.
bool ReadUpTo(int fd, char* buffer, std::size_t size, std::size_t expected, std::size_t& filled);

// Writes all bytes. False on a write error.
bool WriteAll(int fd, std::string_view bytes);

// Writes the pieces one after the other, as if joined, with few system calls.
// False on a write error.
bool WriteAll(int fd, std::span<const std::string_view> pieces);

// Copies everything up to the end of one file into the other; the number of
// bytes copied goes to copied. False on a read or write error.
// `expected` is the source's size, after which a short copy is taken as its end.
bool CopyToEnd(int from, int to, std::size_t expected, std::size_t& copied);

}  // namespace rendalix::platform::posix
