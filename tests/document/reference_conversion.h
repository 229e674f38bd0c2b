#pragma once
// The plain way to convert a document, kept as the measure for the fast one:
// every map entry searches the whole document from its first byte with the
// scanners, and every replacement and the block insertion edit one string in
// place.
#include <string>
#include <string_view>

#include "description/description_analysis.h"
#include "document/narrow_text.h"

namespace rendalix::document::reference {

void FillBookmarksByRescanning(std::string& document, DocumentKind kind,
                               const description::BookmarkSectionMap& map);

// RTF: before the last "}" (at the end when there is none); HTML: before the
// first "</body>" (at the end when there is none); Other: the bare text
// before the first byte.
void InsertGeneralProperties(std::string& document, DocumentKind kind,
                             std::u16string_view generalProperties);

std::string ConvertDocumentText(std::string document, DocumentKind kind,
                                const description::BookmarkSectionMap& map,
                                std::u16string_view generalProperties);

}  // namespace rendalix::document::reference
