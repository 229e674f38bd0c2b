#pragma once
// Finds the content of a named bookmark in the bytes of an RTF document: the
// bytes between "{\*\bkmkstart NAME}" and the next "{\*\bkmkend NAME}".
#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "document/rtf_tokens.h"

namespace rendalix::document {

// The parts of a bookmark group: "{", "\*", keyword, name, "}".
inline constexpr std::string_view kRtfStartKeyword = "\\bkmkstart";
inline constexpr std::string_view kRtfEndKeyword = "\\bkmkend";
inline constexpr std::string_view kRtfDestinationMark = "\\*";

// Whether the bytes at `offset` are exactly `expected` (fewer bytes left: no).
inline bool BytesAt(std::string_view document, std::size_t offset, std::string_view expected) {
    return offset <= document.size() && document.substr(offset).starts_with(expected);
}

// The blanks allowed between those parts: space, CR, LF.
inline bool IsRtfBlank(char byte) {
    return byte == ' ' || byte == '\r' || byte == '\n';
}

// The first offset at or after `offset` whose byte is not an RTF blank (space,
// CR, LF), or the document's length; an offset at or past the length is
// returned unchanged.
std::size_t SkipRtfBlanks(std::string_view document, std::size_t offset);

// Whether the group opening at `openBrace` is "{", "\*", keyword, name, "}"
// with RTF blanks allowed before "\*", the keyword, the name and "}". A group
// whose "}" is the document's last byte does not match. On a match,
// `groupEnd` is the offset just after the "}".
bool MatchBookmarkGroup(std::string_view document, std::size_t openBrace, std::string_view keyword,
                        std::string_view name, std::size_t& groupEnd);

// A group that starts as a bookmark group: "{", "\*" and a bookmark keyword
// (blanks between), at a "{" that opens a group.
struct BookmarkLikeGroup {
    std::size_t open;  // its "{"
    std::size_t end;   // just after its "}", or the text's length
    bool closed;       // whether a "}" closes it
    bool holdsGroup;   // whether another group opens inside it

    // Such a group that holds another group, or that nothing closes, is no
    // bookmark group, and neither is any group inside it: readers take what
    // it holds as the marker's name (or, some of them, pair the groups inside
    // in ways of their own), so nothing in there is filled or read.
    bool HoldsName() const { return holdsGroup || !closed; }
};
std::optional<BookmarkLikeGroup> BookmarkLikeGroupAt(std::string_view document,
                                                     const RtfBraces& braces, std::size_t open);
// Whether the group at `open` is one of those that HoldsName, and where it
// ends.
std::optional<BookmarkLikeGroup> NameHoldingGroupAt(std::string_view document,
                                                    const RtfBraces& braces, std::size_t open);

// Searches from `contentStart` for the first start group of the name and the
// first end group after it. On success `contentStart` is the offset after the
// start group and `contentEnd` the offset of the end group's "{".
bool FindRtfBookmark(std::string_view document, std::string_view name, std::size_t& contentStart,
                     std::size_t& contentEnd);

}  // namespace rendalix::document
