#pragma once
// Converting the bytes of one template document in memory.
#include <string>
#include <string_view>

#include "description/description_analysis.h"
#include "document/narrow_text.h"

namespace rendalix::document {

// Fills the content of every bookmark (RTF) or anchor (HTML) that the map
// names with "[line;line;]" and inserts the GENERAL_PROPERTIES block. A
// document of kind Other gets only the general properties text before its
// first byte.
std::string ConvertDocumentText(std::string document, DocumentKind kind,
                                const description::BookmarkSectionMap& map,
                                std::u16string_view generalProperties);

}  // namespace rendalix::document
