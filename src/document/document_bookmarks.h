#pragma once
// The names of the bookmarks (RTF) or anchors (HTML) that a template document
// holds, as a report lists them. Not used by the conversion itself.
#include <string>
#include <string_view>
#include <vector>

#include "document/html_markup.h"
#include "document/narrow_text.h"

namespace rendalix::document {

// Each name once, in the order of its first start marker, pointing into the
// document: RTF the names of
// "{\*\bkmkstart NAME}" groups (without trailing blanks), HTML the names of
// '<a name="NAME">' start tags where readers see markup (`markupFree` are
// the stretches where they don't). Kind Other has none.
std::vector<std::string_view> DocumentBookmarkNames(std::string_view document, DocumentKind kind,
                                                    const std::vector<HtmlTextRange>& markupFree);

}  // namespace rendalix::document
