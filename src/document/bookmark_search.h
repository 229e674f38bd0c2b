#pragma once
// Where one bookmark (RTF) or anchor (HTML) stands in a document.
#include <algorithm>
#include <cstddef>
#include <vector>

namespace rendalix::document {

struct FoundBookmark {
    // RTF: the "{" of the start group; HTML: the "<" of "<a".
    std::size_t markerStart = 0;
    // The content, as the scanners report it.
    std::size_t contentStart = 0;
    std::size_t contentEnd = 0;
    // RTF: just after the end group's "}"; HTML: just after "</a>", or the
    // content's end when no "</a>" follows.
    std::size_t markerEnd = 0;
};

// The index of the first marker at or after `offset` in markers sorted by
// their offsets; `at` gives a marker's offset.
template <typename Marker, typename OffsetOf>
std::size_t FirstMarkerFrom(const std::vector<Marker>& markers, std::size_t offset, OffsetOf at) {
    const auto found = std::partition_point(markers.begin(), markers.end(),
                                            [&](const Marker& m) { return at(m) < offset; });
    return static_cast<std::size_t>(found - markers.begin());
}

}  // namespace rendalix::document
