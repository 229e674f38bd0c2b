#pragma once
// Filling HTML anchors without losing what readers see outside them.
//
// An anchor's content runs to the next "</a>", but readers end the anchor at
// the first "a" start tag before that (of any anchor or link: an "a" start
// tag closes the "a" element open before it). So an anchor's content is
// replaced up to that start tag and closed by a "</a>", and what follows it
// stays as it was: the anchors and links there with their text, and the
// "</a>". The anchors that end at one "</a>" are filled together, each up to
// the next "a" start tag after it.
//
// An anchor that no "</a>" follows keeps running to the document's end (the
// caller closes it before the GENERAL_PROPERTIES block).
#include <string_view>
#include <vector>

#include "document/filled_bookmark.h"
#include "document/html_markup.h"

namespace rendalix::document {

struct HtmlFilling {
    std::vector<DocumentEdit> edits;  // in document order
    // Whether the last edit leaves an anchor open up to the document's end.
    bool endsInOpenAnchor = false;
};

// `markupFree`: where readers see no markup (HtmlMarkupFreeRanges). With
// `moved`, the start tags each cluster took out of its contents are added
// to it.
HtmlFilling FillHtmlAnchors(std::string_view document, std::vector<BookmarkToFill> anchors,
                            const std::vector<HtmlTextRange>& markupFree,
                            std::vector<MovedOutOfContents>* moved = nullptr);

}  // namespace rendalix::document
