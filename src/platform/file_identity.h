#pragma once
// Which file a path leads to, whatever the path: two paths name the same file
// when their identities are equal (hard links, links, other letter case).
#include <compare>
#include <cstdint>

namespace rendalix::platform {

struct FileIdentity {
    std::uint64_t volume = 0;  // the device or volume that holds the file
    std::uint64_t file = 0;    // the file's number on that volume

    auto operator<=>(const FileIdentity&) const = default;
};

}  // namespace rendalix::platform
