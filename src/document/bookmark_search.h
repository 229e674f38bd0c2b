#pragma once
// Where one bookmark (RTF) or anchor (HTML) stands in a document.
#include <algorithm>
#include <cstddef>
#include <span>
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
template <typename Markers, typename OffsetOf>
std::size_t FirstMarkerFrom(const Markers& markers, std::size_t offset, OffsetOf at) {
    const auto found = std::partition_point(markers.begin(), markers.end(),
                                            [&](const auto& m) { return at(m) < offset; });
    return static_cast<std::size_t>(found - markers.begin());
}

// The markers of many names are kept in one vector, each marker holding the
// number of its name (`name`) and its offset (`offset`): a document of
// thousands of bookmarks then costs a few allocations, not a few per name.

// Orders markers gathered in document order by name, each name's in
// document order.
template <typename Marker>
void GroupMarkersByName(std::vector<Marker>& markers) {
    std::sort(markers.begin(), markers.end(), [](const Marker& a, const Marker& b) {
        return a.name != b.name ? a.name < b.name : a.offset < b.offset;
    });
}

// The markers of one name, in document order, from markers so grouped.
template <typename Marker>
std::span<const Marker> MarkersOfName(const std::vector<Marker>& markers, std::size_t name) {
    const auto first = std::partition_point(markers.begin(), markers.end(),
                                            [&](const Marker& m) { return m.name < name; });
    const auto last =
        std::partition_point(first, markers.end(), [&](const Marker& m) { return m.name == name; });
    return {first, last};
}

}  // namespace rendalix::document
