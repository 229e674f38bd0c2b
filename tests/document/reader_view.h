#pragma once
// The rule a conversion keeps, checked with the tests' own readers
// (rtf_reader, html_reader): what a reader shows outside the filled
// bookmarks is what it showed of the template document, and every bookmark
// or anchor it found there it still finds.
#include <string>
#include <string_view>
#include <vector>

#include "description/description_analysis.h"
#include "document/narrow_text.h"

namespace rendalix::document::reader {

// The differences a reader sees outside the bookmarks that the map names;
// empty when there are none.
std::vector<std::string> ChangesOutsideBookmarks(std::string_view document, DocumentKind kind,
                                                 const description::BookmarkSectionMap& map,
                                                 std::string_view result);

// The filled bookmarks (RTF) or anchors (HTML) of the result whose text a
// reader doesn't show as exactly "[" + each line + ";" + "]" of the entry
// that fills it; empty when all of them do. Only bookmarks that the reader
// finds in the template document and that the conversion fills (`filled`:
// the map keys it reports filled) are asked.
std::vector<std::string> FilledBookmarksShowingOtherText(
    std::string_view document, DocumentKind kind, const description::BookmarkSectionMap& map,
    const std::vector<std::u16string_view>& filled, std::string_view result);

}  // namespace rendalix::document::reader
