#pragma once
// The bytes of a whole file, read only. Small files are read into memory;
// large ones are mapped, which spares copying tens of megabytes and the cost
// of fresh memory for them.
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace rendalix::platform {

class MappedRange;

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

    // Maps `size` bytes of an open regular file. Nothing when the file can't
    // be mapped; then it is to be read instead.
    static std::optional<FileContents> Map(int fd, std::size_t size);

    std::string_view view() const { return view_; }
    std::size_t size() const { return view_.size(); }

    // True when the file shrank while it was mapped, so that some of these
    // bytes no longer came from it (they read as zeros). Whatever was made
    // from them must then be dropped.
    bool ChangedWhileMapped() const;

  private:
    std::unique_ptr<std::string> owned_;  // a stable address, whatever moves
    std::unique_ptr<char[]> buffer_;
    std::unique_ptr<MappedRange> mapped_;
    std::string_view view_;
};

// For tests: while one of these lives, its function is called with the
// native path of every file just after it has been mapped, so that a test can
// change the file under the mapping.
class ScopedAfterMappingHook {
  public:
    explicit ScopedAfterMappingHook(std::function<void(const std::string&)> hook);
    ~ScopedAfterMappingHook();
    ScopedAfterMappingHook(const ScopedAfterMappingHook&) = delete;
    ScopedAfterMappingHook& operator=(const ScopedAfterMappingHook&) = delete;

  private:
    std::function<void(const std::string&)> previous_;
};

// The hook in place, if any (see ScopedAfterMappingHook).
void CallAfterMappingHook(const std::string& nativePath);

}  // namespace rendalix::platform
