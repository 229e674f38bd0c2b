#pragma once
// What an RTF reader shows of a document, written for the tests apart from
// the converter: the text it shows (with "\par" as a line end) and the
// bookmarks it finds, in order. Destinations ("\*" and the destination
// words) take the rest of their group away, but for bookmark groups, which
// give their marker, and field results, which show. Formatting is not read.
#include <string>
#include <string_view>
#include <vector>

namespace rendalix::document::reader {

struct RtfEvent {
    enum class Kind { Text, BookmarkStart, BookmarkEnd };
    Kind kind;
    std::string text;  // the shown byte, or the bookmark's name
    bool operator==(const RtfEvent&) const = default;
};

std::vector<RtfEvent> ReadRtf(std::string_view document);

bool IsRtfDestinationWordForReader(std::string_view word);

}  // namespace rendalix::document::reader
