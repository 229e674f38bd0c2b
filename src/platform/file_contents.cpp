/*
 * Keeps a file's bytes behind one view, whichever holder owns them (a string, a buffer or the
 * origin itself), hands holder and view over together on a move, and leaves questions of change
 * and identity to the origin, where there is one.
 */
#include "platform/file_contents.h"

#include <utility>

#include "platform/read_origin.h"

namespace rendalix::platform {

FileContents::FileContents() = default;

// The string sits on the heap because a short one may keep its characters inside itself: moved as
// a member, it would leave the view pointing into the old object.
FileContents::FileContents(std::string bytes)
    : owned_(std::make_unique<std::string>(std::move(bytes))), view_(*owned_) {}

FileContents::~FileContents() = default;

FileContents::FileContents(FileContents&& other) noexcept
    : owned_(std::move(other.owned_)),
      buffer_(std::move(other.buffer_)),
      origin_(std::move(other.origin_)),
      view_(std::exchange(other.view_, std::string_view())) {}

FileContents& FileContents::operator=(FileContents&& other) noexcept {
    if (this != &other) {
        owned_ = std::move(other.owned_);
        buffer_ = std::move(other.buffer_);
        origin_ = std::move(other.origin_);
        // Emptied in the source, whose view would otherwise still point at bytes it no longer
        // owns.
        view_ = std::exchange(other.view_, std::string_view());
    }
    return *this;
}

FileContents FileContents::FromBuffer(std::unique_ptr<char[]> buffer, std::size_t size) {
    FileContents contents;
    // Taken before the move, after which get() gives null.
    contents.view_ = std::string_view(buffer.get(), size);
    contents.buffer_ = std::move(buffer);
    return contents;
}

FileContents FileContents::HeldBy(std::unique_ptr<ReadOrigin> origin, std::string_view bytes) {
    FileContents contents;
    contents.view_ = bytes;
    contents.origin_ = std::move(origin);
    return contents;
}

bool FileContents::ChangedSinceRead() const {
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
