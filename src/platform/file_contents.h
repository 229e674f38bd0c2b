#pragma once
// The bytes of a whole file, read only. Small files are read into memory;
// where a home maps files (the POSIX one), large ones are mapped, which
// spares copying tens of megabytes and the cost of fresh memory for them.
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/file_identity.h"

namespace rendalix::platform {

class ReadOrigin;  // see read_origin.h

class FileContents {
  public:
    FileContents();
    // Bytes held in memory, as if read from a file.
    explicit FileContents(std::string bytes);
    ~FileContents();
    FileContents(FileContents&& other) noexcept;
    FileContents& operator=(FileContents&& other) noexcept;
    FileContents(const FileContents&) = delete;
    FileContents& operator=(const FileContents&) = delete;

    // Takes over the first `size` bytes of a buffer.
    static FileContents FromBuffer(std::unique_ptr<char[]> buffer, std::size_t size);

    // Bytes that their origin holds itself (a home's mapping of the file).
    static FileContents HeldBy(std::unique_ptr<ReadOrigin> origin, std::string_view bytes);

    std::string_view view() const { return view_; }
    std::size_t size() const { return view_.size(); }

    // True when the file these bytes were read from has changed since it
    // was opened: written, cut short or grown while it was read, or while
    // its mapping was in use (a mapped file shrunk under it reads as zeros).
    // Whatever was made from the bytes must then be dropped. Ask it after
    // the last use of the bytes: the file is kept open until then. Bytes
    // not read from a file never change.
    bool ChangedSinceRead() const;

    // The file the bytes were read from; nothing for bytes not read from one.
    std::optional<FileIdentity> Identity() const;

    // Keeps the open file the bytes came from, for ChangedSinceRead().
    void KeepOrigin(std::unique_ptr<ReadOrigin> origin);

  private:
    std::unique_ptr<std::string> owned_;  // a stable address, whatever moves
    std::unique_ptr<char[]> buffer_;
    std::unique_ptr<ReadOrigin> origin_;
    std::string_view view_;
};

}  // namespace rendalix::platform
