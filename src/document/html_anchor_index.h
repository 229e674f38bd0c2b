#pragma once
// The anchor start tags and "</a>" tags of an HTML document for a set of
// names, found in one pass over the document, and searches against them that
// give what FindHtmlAnchor would give on the document as replacements left it.
//
// Why the tags of the unedited document are enough: every replaced range
// starts right after the '">' of a search tag and ends at a "</a>" or at the
// document's end, so each edge of a replacement has a ">" before it or a "<"
// after it. A search tag whose name holds neither "<" nor ">" can't reach
// across such an edge, nor can "</a>", nor the "<a" and blanks before a
// tag. Inserted content could hold tags of its own only with 'name="' or
// "</a>" in it; such content is reported by MayHoldMarkers and the caller then
// builds a new index over the edited text. Whatever this reasoning misses is
// caught by the checks that every tag used is intact: the search then says
// Undecided.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "document/bookmark_search.h"
#include "document/edited_text.h"

namespace rendalix::document {

class HtmlAnchorIndex {
  public:
    // The name as the search tag holds it: a to z upper-cased.
    static std::string TagName(std::string_view name);
    // Whether the index can search for a tag name: not when it holds "<" or
    // ">", whose search tags may reach across the edges of a replacement.
    static bool CanSearch(std::string_view tagName);
    // Whether inserted content may hold search tags or "</a>" of its own.
    static bool MayHoldMarkers(std::string_view content);

    // Indexes the search tags of every tag name that CanSearch accepts; the
    // index of a tag name in `tagNames` is its number in Find.
    HtmlAnchorIndex(std::string_view text, const std::vector<std::string>& tagNames);

    // The first search tag of the name that the replacements left, if it
    // stands in an anchor start tag, and the first "</a>" after it (or the
    // end) in the edited text. Search tags found replaced are not looked at
    // again.
    BookmarkSearch Find(std::size_t tagName, const EditedText& text);

  private:
    struct SearchTag {
        std::size_t offset;       // of its 'name="'
        std::size_t end;          // just after its '">'
        std::size_t checkedFrom;  // the first byte the anchor check looks at
        bool inAnchor;            // '<a' and HTML blanks only before it
    };

    std::vector<std::vector<SearchTag>> tags_;  // per tag name, by offset
    std::vector<std::size_t> firstUnreplaced_;  // per tag name
    std::vector<std::size_t> closingTags_;      // offsets of every "</a>"
};

}  // namespace rendalix::document
