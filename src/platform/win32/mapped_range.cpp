// Files are not mapped on Windows: a template document is open there with
// writing shut out for others while it is read into memory, so it can't
// shrink under the reader and mapping would spare only the copy.
#include "platform/mapped_range.h"

namespace rendalix::platform {

std::unique_ptr<MappedRange> MappedRange::Map(int, std::size_t) {
    return nullptr;
}

MappedRange::~MappedRange() = default;

bool MappedRange::Damaged() const {
    return false;
}

}  // namespace rendalix::platform
