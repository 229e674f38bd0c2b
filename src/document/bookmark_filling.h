#pragma once
// Filling the bookmarks that a map names. Every entry is looked for in the
// template document as it was read (one pass indexes the bookmarks of every
// name), and the bookmarks found are filled together, keeping the document's
// structure (see rtf_bookmark_filling.h and html_anchor_filling.h), so that
// the time grows with the document's size plus the number of entries.
#include <optional>
#include <string>
#include <vector>

#include "description/description_analysis.h"
#include "document/document_facts.h"
#include "document/edited_text.h"
#include "document/html_markup.h"
#include "document/narrow_text.h"
#include "document/rtf_bookmark_scanner.h"
#include "document/rtf_tokens.h"

namespace rendalix::document {

struct FilledBookmarks {
    EditedText text;
    // HTML: the last filled anchor runs to the document's end unclosed.
    bool endsInOpenAnchor = false;
    // RTF (always set): which braces of the document open or close groups,
    // and the groups that start as bookmark groups but hold a name.
    std::optional<RtfBraces> rtfBraces;
    std::vector<BookmarkLikeGroup> rtfNameHolding;
    // How text is written into the document (HTML: whether the page is
    // UTF-8; RTF: whether it sets another "\ucN" than 1).
    TextForm form{DocumentKind::Other};
    // HTML: where readers see no markup in the page.
    std::vector<HtmlTextRange> markupFree;
};

// Kind Other, and names that can't be written as bytes, change nothing. The
// result points into the document's bytes, which must stay while it is used.
// With `facts`, which entries were filled and which not, the escapes of their
// contents, what was kept out of the replaced contents and the document's
// bookmarks that no entry names are added to it.
FilledBookmarks FillBookmarkContents(std::string_view document, DocumentKind kind,
                                     const description::BookmarkSectionMap& map,
                                     DocumentFacts* facts = nullptr);
// A string that is about to go away can't be pointed into.
FilledBookmarks FillBookmarkContents(std::string&& document, DocumentKind kind,
                                     const description::BookmarkSectionMap& map,
                                     DocumentFacts* facts = nullptr) = delete;

}  // namespace rendalix::document
