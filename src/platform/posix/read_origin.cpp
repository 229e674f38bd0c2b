#include "platform/posix/read_origin.h"

#include <time.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <utility>

#include "platform/posix/mapped_range.h"

namespace rendalix::platform {

namespace {

// File systems that keep whole seconds may round a time down by up to this much.
constexpr time_t kWholeSecondSlack = 2;

constexpr std::size_t kCompareChunk = 64 * 1024;

bool SameTime(const timespec& a, const timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

bool Earlier(const timespec& a, const timespec& b) {
    return a.tv_sec != b.tv_sec ? a.tv_sec < b.tv_sec : a.tv_nsec < b.tv_nsec;
}

ssize_t ReadAt(int fd, char* buffer, std::size_t size, off_t offset) {
    for (;;) {
        const ssize_t count = pread(fd, buffer, size, offset);
        if (count >= 0 || errno != EINTR) return count;
    }
}

}  // namespace

bool LaterChangesShowIn(const timespec& stamp) {
    timespec coarse{};
    timespec fine{};
    clock_gettime(CLOCK_REALTIME_COARSE, &coarse);
    clock_gettime(CLOCK_REALTIME, &fine);
    if (stamp.tv_nsec == 0) return stamp.tv_sec + kWholeSecondSlack < coarse.tv_sec;
    if (Earlier(stamp, coarse)) return true;
    // Between the coarse and the fine clock: a fine-grained time, which
    // kernels with multigrain timestamps give once the time has been looked
    // at; the next change then gets a later one. Beyond the fine clock (a
    // clock set by hand, another machine's clock) nothing is sure.
    return Earlier(coarse, stamp) && !Earlier(fine, stamp);
}

namespace posix {

FileReadOrigin::FileReadOrigin(FileDescriptor file, const struct stat& atOpen)
    : file_(std::move(file)),
      atOpen_(atOpen),
      compareBytes_(!LaterChangesShowIn(atOpen.st_mtim) || !LaterChangesShowIn(atOpen.st_ctim)) {}

FileReadOrigin::~FileReadOrigin() = default;

std::optional<std::string_view> FileReadOrigin::Map(std::size_t size) {
    mapping_ = MappedRange::Map(file_.get(), size);
    if (!mapping_) return std::nullopt;
    return std::string_view(mapping_->data(), mapping_->size());
}

void FileReadOrigin::DropMapping() {
    mapping_.reset();
}

bool FileReadOrigin::ChangedSince(std::string_view bytesRead) const {
    if (mapping_ && mapping_->Damaged()) return true;
    struct stat now;
    if (fstat(file_.get(), &now) != 0) return true;
    if (now.st_size != atOpen_.st_size || !SameTime(now.st_mtim, atOpen_.st_mtim) ||
        !SameTime(now.st_ctim, atOpen_.st_ctim)) {
        return true;
    }
    return compareBytes_ && BytesDiffer(bytesRead);
}

bool FileReadOrigin::BytesDiffer(std::string_view bytesRead) const {
    std::array<char, kCompareChunk> buffer;
    std::size_t offset = 0;
    for (;;) {
        const ssize_t count =
            ReadAt(file_.get(), buffer.data(), buffer.size(), static_cast<off_t>(offset));
        if (count < 0) return true;
        if (count == 0) return offset != bytesRead.size();
        const auto size = static_cast<std::size_t>(count);
        if (offset + size > bytesRead.size() ||
            bytesRead.substr(offset, size) != std::string_view(buffer.data(), size)) {
            return true;
        }
        offset += size;
    }
}

FileIdentity FileReadOrigin::Identity() const {
    return FileIdentity{static_cast<std::uint64_t>(atOpen_.st_dev),
                        static_cast<std::uint64_t>(atOpen_.st_ino)};
}

}  // namespace posix

}  // namespace rendalix::platform
