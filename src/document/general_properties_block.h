#pragma once
// The GENERAL_PROPERTIES block and its place in a converted document.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "document/bookmark_filling.h"
#include "document/narrow_text.h"

namespace rendalix::document {

// The block for the general properties text (already as document bytes):
// wrapped in a bookmark (RTF) or an anchor (HTML), bare for kind Other.
std::string GeneralPropertiesBlock(std::string_view text, DocumentKind kind);

// Where the block goes in the filled document, as an offset into it: RTF
// before the last "}" that closes a group (after it when it closes a
// bookmark group; at the end when there is none),
// HTML before the first "</body>" that is not part of inserted text (at the
// end when there is none), Other before the first byte.
std::size_t GeneralPropertiesPosition(const FilledBookmarks& filled, DocumentKind kind);

// The pieces with one more inserted at the offset (counted over all pieces).
std::vector<std::string_view> WithPieceInserted(const std::vector<std::string_view>& pieces,
                                                std::size_t offset, std::string_view inserted);

}  // namespace rendalix::document
