#pragma once
// What a conversion inserts into a document (bookmark contents, the general
// properties text) is written as it stands, except for the few bytes that
// would change the document's structure:
//   RTF: a "{" or "}" without its partner in the inserted text becomes "\{"
//        or "\}", and a backslash that would start "\bin" (whose binary data
//        would swallow what follows), or that ends the text (and would escape
//        the brace after it), becomes "\\";
//   HTML: a "<" that would start an anchor tag, "</a", a comment, or a tag of
//        script, style, textarea or title (which swallow the text after them)
//        becomes "&lt;", and so does a "<" that starts a tag or markup that
//        the inserted text doesn't close with ">" (it would take in the
//        "</a>" after it).
// Balanced braces, other backslashes, "&" and other tags stay as they are.
#include <string>
#include <string_view>

#include "document/narrow_text.h"

namespace rendalix::document {

std::string EscapedForRtf(std::string_view text);
std::string EscapedForHtml(std::string_view text);
// Kind Other is written as it stands.
std::string EscapedForDocument(std::string text, DocumentKind kind);

}  // namespace rendalix::document
