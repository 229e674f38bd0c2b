#include "platform/file_contents.h"

#include <utility>

// Each home has its own read origin and mapping.
#ifdef _WIN32
#include "platform/win32/mapped_range.h"
#include "platform/win32/read_origin.h"
#else
#include "platform/posix/mapped_range.h"
#include "platform/posix/read_origin.h"
#endif

namespace rendalix::platform {

FileContents::FileContents() = default;

FileContents::FileContents(std::string bytes)
    : owned_(std::make_unique<std::string>(std::move(bytes))), view_(*owned_) {}

FileContents::~FileContents() = default;

FileContents::FileContents(FileContents&& other) noexcept
    : owned_(std::move(other.owned_)),
      buffer_(std::move(other.buffer_)),
      mapped_(std::move(other.mapped_)),
      origin_(std::move(other.origin_)),
      view_(std::exchange(other.view_, std::string_view())) {}

FileContents& FileContents::operator=(FileContents&& other) noexcept {
    if (this != &other) {
        owned_ = std::move(other.owned_);
        buffer_ = std::move(other.buffer_);
        mapped_ = std::move(other.mapped_);
        origin_ = std::move(other.origin_);
        view_ = std::exchange(other.view_, std::string_view());
    }
    return *this;
}

FileContents FileContents::FromBuffer(std::unique_ptr<char[]> buffer, std::size_t size) {
    FileContents contents;
    contents.view_ = std::string_view(buffer.get(), size);
    contents.buffer_ = std::move(buffer);
    return contents;
}

std::optional<FileContents> FileContents::Map(int fd, std::size_t size) {
    std::unique_ptr<MappedRange> mapped = MappedRange::Map(fd, size);
    if (!mapped) return std::nullopt;
    FileContents contents;
    contents.view_ = std::string_view(mapped->data(), mapped->size());
    contents.mapped_ = std::move(mapped);
    return contents;
}

bool FileContents::ChangedSinceRead() const {
    if (mapped_ && mapped_->Damaged()) return true;
    return origin_ && origin_->ChangedSince(view_);
}

std::optional<FileIdentity> FileContents::Identity() const {
    if (!origin_) return std::nullopt;
    return origin_->Identity();
}

void FileContents::KeepOrigin(std::unique_ptr<ReadOrigin> origin) {
    origin_ = std::move(origin);
}

}  // namespace rendalix::platform
