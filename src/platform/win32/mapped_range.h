#pragma once
// Files are not mapped on Windows: a template document is open there with
// writing shut out for others while it is read into memory, so it can't
// shrink under the reader and mapping would spare only the copy. This is the
// mapping FileContents knows, never made. For the platform layer only.
#include <cstddef>
#include <memory>

namespace rendalix::platform {

class MappedRange {
  public:
    static std::unique_ptr<MappedRange> Map(int, std::size_t) { return nullptr; }
    const char* data() const { return nullptr; }
    std::size_t size() const { return 0; }
    bool Damaged() const { return false; }
};

}  // namespace rendalix::platform
