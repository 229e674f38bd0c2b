#pragma once
// The GENERAL_PROPERTIES block and its place in a converted document.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "document/bookmark_filling.h"
#include "document/narrow_text.h"

namespace rendalix::document {

// What the block wraps the general properties text in: a bookmark (RTF) or
// an anchor (HTML); nothing for kind Other. The text itself is never copied
// into the block: it may be as large as a description.
struct BlockMarkers {
    std::string_view before;
    std::string_view after;
};
BlockMarkers GeneralPropertiesMarkers(DocumentKind kind);

// Where the block goes in the filled document, as an offset into it: RTF
// before the last "}" that closes a group (after it when it closes a
// bookmark group; at the end when there is none),
// HTML before the first "</body>" that readers see as a tag and that is not
// part of inserted text (when there is none, at the end, or before markup
// that the end cuts off), Other before the first byte. With
// `closesOpenAnchor`, an anchor left open up to the page's end would take
// the block in: a "</a>" goes before it.
struct BlockPosition {
    std::size_t offset;
    bool closesOpenAnchor;
};
BlockPosition GeneralPropertiesPosition(const FilledBookmarks& filled, DocumentKind kind);

// The pieces with the non-empty ones of `inserted` inserted at the offset
// (counted over all pieces).
std::vector<std::string_view> WithPiecesInserted(const std::vector<std::string_view>& pieces,
                                                 std::size_t offset,
                                                 const std::vector<std::string_view>& inserted);

}  // namespace rendalix::document
