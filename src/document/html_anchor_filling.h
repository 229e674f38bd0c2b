#pragma once
// Filling HTML anchors without losing anchor start tags.
//
// An anchor's content runs to the next "</a>", so it may hold the start tags
// of other anchors (anchors that the document leaves open until that same
// "</a>"). Replacing the content would delete them. So the anchors that end
// at one "</a>" are filled together: the first one gets its new content and
// the "</a>", and every anchor start tag inside its content ('<a name=...>',
// of any name, in any letter case) follows, each with its own new content (when it is filled
// too) and its own "</a>", in document order.
//
// An anchor that no "</a>" follows keeps running to the document's end; it is
// closed after its content only when something follows it (start tags taken
// out of its content; the GENERAL_PROPERTIES block is closed by the caller).
#include <string_view>
#include <vector>

#include "document/filled_bookmark.h"

namespace rendalix::document {

struct HtmlFilling {
    std::vector<DocumentEdit> edits;  // in document order
    // Whether the last edit leaves an anchor open up to the document's end.
    bool endsInOpenAnchor = false;
};

// With `moved`, the start tags each cluster took out of its first content
// are added to it.
HtmlFilling FillHtmlAnchors(std::string_view document, std::vector<BookmarkToFill> anchors,
                            std::vector<MovedOutOfContents>* moved = nullptr);

}  // namespace rendalix::document
