#pragma once
// Filling the bookmarks that a map names: every entry, in map order, is
// searched for in the document as the entries before it left it, as if the
// whole document were scanned for it, but in time that grows with the
// document's size plus the number of entries rather than with their product.
//
// The document is indexed once (RtfBookmarkIndex, HtmlAnchorIndex) and the
// replacements are kept as an EditedText. Two things send an entry to the
// slow, exact way (the edits are applied and the scanner searches the whole
// edited text): a name the index can't search for (RTF: holding "{" or "}";
// HTML: "<" or ">" in its search tag), and an index search that finds a
// marker touched by a replacement. After inserted content that may hold
// markers of its own (RTF: "\bkmk"; HTML: 'name="' or "</a>"), and after a
// scan that applied the edits, the next indexed search first indexes the
// edited text anew. Each of those costs one pass over the document.
#include <cstddef>
#include <string>

#include "description/description_analysis.h"
#include "document/edited_text.h"
#include "document/narrow_text.h"

namespace rendalix::document {

struct FilledBookmarks {
    EditedText text;
    // How often the document was indexed, and how many entries took the
    // slow way.
    std::size_t indexBuilds = 0;
    std::size_t scans = 0;
};

// Kind Other, and names that can't be written as bytes, change nothing. The
// result points into the document's bytes, which must stay while it is used.
FilledBookmarks FillBookmarkContents(std::string_view document, DocumentKind kind,
                                     const description::BookmarkSectionMap& map);
// A string that is about to go away can't be pointed into.
FilledBookmarks FillBookmarkContents(std::string&& document, DocumentKind kind,
                                     const description::BookmarkSectionMap& map) = delete;

}  // namespace rendalix::document
