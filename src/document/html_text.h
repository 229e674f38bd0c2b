#pragma once
// Reading HTML as its readers show it: the text of an anchor's content, and
// the stretches in which an "a" start tag is no anchor of the page.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "document/html_markup.h"

namespace rendalix::document {

// The text a reader shows for the bytes: character references (named,
// "&#N;", "&#xH;") become their character; on a UTF-8 page other bytes are
// read as UTF-8 (a byte outside a valid sequence stands for itself), else
// each byte stands for the character of its number. Tags show nothing.
std::u16string DecodedHtmlText(std::string_view text, bool utf8Page);

// Stretches of the page [start, end) in which readers make no anchor of an
// "a" start tag: the content of "select" (which takes no "a"), and of "svg"
// and "math" (where "a" is an element of their own), up to their end tag or
// to the HTML tag that ends them, or the page's end. `markupFree` are the
// page's HtmlMarkupFreeRanges. In document order.
std::vector<HtmlTextRange> HtmlNoAnchorRanges(std::string_view page,
                                              const std::vector<HtmlTextRange>& markupFree);

}  // namespace rendalix::document
