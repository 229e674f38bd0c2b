#pragma once
// Converting the bytes of one template document in memory.
#include <string>
#include <string_view>
#include <vector>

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

// The pieces of ConvertDocumentText, usable on their own.

// The new content of a bookmark: "[" + every line followed by ";" + "]", as
// document bytes of the kind.
std::string BookmarkContent(const std::vector<std::u16string>& lines, DocumentKind kind);

// Replaces the content of every bookmark or anchor that the map names, one
// entry after another in map order, each entry searching the whole document
// from its first byte as the entries before it left it. A name that can't be
// written as bytes, or that the document lacks, changes nothing. Kind Other
// is left alone. This is the plain method: every entry rescans the document.
void FillBookmarksByRescanning(std::string& document, DocumentKind kind,
                               const description::BookmarkSectionMap& map);

// Inserts the GENERAL_PROPERTIES block: RTF before the last "}" (at the end
// when there is none), HTML before the first "</body>" (at the end when there
// is none), Other the bare text before the first byte.
void InsertGeneralProperties(std::string& document, DocumentKind kind,
                             std::u16string_view generalProperties);

}  // namespace rendalix::document
