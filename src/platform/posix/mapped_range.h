#pragma once
// A read-only mapping of a file that survives the file shrinking under it.
//
// Reading a mapped page that a shrunken file no longer covers raises SIGBUS,
// which would end the whole program. While a range is registered here, a
// signal handler answers such a fault by putting a page of zeros in place of
// the lost one and noting that the range was damaged; the read then goes on.
// Faults anywhere else go to whatever handled SIGBUS before.
#include <cstddef>
#include <memory>

namespace rendalix::platform {

class MappedRange {
  public:
    // Maps `size` bytes of an open file, read only, with its pages brought in
    // at once. Nothing when it can't be mapped or registered.
    static std::unique_ptr<MappedRange> Map(int fd, std::size_t size);
    ~MappedRange();
    MappedRange(const MappedRange&) = delete;
    MappedRange& operator=(const MappedRange&) = delete;

    const char* data() const { return address_; }
    std::size_t size() const { return size_; }
    bool Damaged() const;

  private:
    MappedRange(const char* address, std::size_t size, std::size_t length, int slot);

    const char* address_;
    std::size_t size_;    // the file's bytes
    std::size_t length_;  // the mapping's bytes, whole pages
    int slot_;            // its entry in the handler's table
};

}  // namespace rendalix::platform
