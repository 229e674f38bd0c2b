#pragma once
// What a search for one bookmark's content in an edited document tells.
#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "document/edited_text.h"

namespace rendalix::document {

struct BookmarkSearch {
    enum class Outcome {
        NotFound,
        Found,
        // The index can't tell for sure (a marker is touched by a
        // replacement); the caller searches the edited text itself.
        Undecided,
    };
    Outcome outcome = Outcome::NotFound;
    // When found: the content's range in the unedited text.
    std::size_t contentStart = 0;
    std::size_t contentEnd = 0;

    static BookmarkSearch NotFound() { return {}; }
    static BookmarkSearch Undecided() { return {Outcome::Undecided}; }
    static BookmarkSearch Found(std::size_t start, std::size_t end) {
        return {Outcome::Found, start, end};
    }
};

// The index of the first marker at or after `offset` in markers sorted by
// their offsets in the unedited text; `at` gives a marker's offset.
template <typename Marker, typename OffsetOf>
std::size_t FirstMarkerFrom(const std::vector<Marker>& markers, std::size_t offset, OffsetOf at) {
    const auto found = std::partition_point(markers.begin(), markers.end(),
                                            [&](const Marker& m) { return at(m) < offset; });
    return static_cast<std::size_t>(found - markers.begin());
}

// The index of the first marker, from index `from` on, that the replacements
// left in the edited text (markers.size() when none), jumping over every
// replaced range at once.
template <typename Marker, typename OffsetOf>
std::size_t FirstRemainingMarker(const std::vector<Marker>& markers, std::size_t from,
                                 const EditedText& text, OffsetOf at) {
    std::size_t i = from;
    while (i < markers.size()) {
        const std::size_t replacedUpTo = text.ReplacedRangeEnd(at(markers[i]));
        if (replacedUpTo == std::string::npos) break;
        i = FirstMarkerFrom(markers, replacedUpTo, at);
    }
    return i;
}

}  // namespace rendalix::document
