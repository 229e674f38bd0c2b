#pragma once
// What a conversion inserts into a document (bookmark contents, the general
// properties text) is written as it stands, except for the bytes that would
// change how a reader sees anything outside it:
//   RTF: a "{" or "}" without its partner in the inserted text becomes "\{"
//        or "\}"; a backslash that starts "\bin" (whose binary data would
//        swallow what follows), "\*" or a destination word such as
//        "\footer", "\pict" or "\bkmkstart" (readers skip the rest of the
//        group), or that ends the text (and would escape the brace after it),
//        becomes "\\"; a group that such a control starts gets its braces
//        escaped too, so that it reads as written;
//   HTML: the "<" becomes "&lt;" of comments and other declarations ("<!"),
//        anchor tags, tags of the elements whose content is text to readers
//        (script, style, textarea, title, xmp, plaintext, iframe, noembed,
//        noframes, noscript), tags that the inserted text doesn't close with
//        ">" (also when that ">" stands inside an open quote) or that hold a
//        "<", start tags of elements that it doesn't close, and end tags of
//        elements it didn't open.
// Balanced braces, other backslashes, "&" and closed elements stay as they
// are.
#include <string>
#include <string_view>

#include "document/narrow_text.h"

namespace rendalix::document {

std::string EscapedForRtf(std::string_view text);
std::string EscapedForHtml(std::string_view text);
// Kind Other is written as it stands. On a UTF-8 page (HTML) bytes from 0x80
// up, characters U+0080 to U+00FF, become character references.
std::string EscapedForDocument(std::string text, DocumentKind kind, bool utf8Page = false);

}  // namespace rendalix::document
