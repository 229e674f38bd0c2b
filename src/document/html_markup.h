#pragma once
// Just enough of how HTML readers tokenize a page to know where they see
// markup: tags (whose attribute values may hold "<" and ">"), comments and
// other markup declarations, and the elements whose content is text to them.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace rendalix::document {

bool IsHtmlSpace(char byte);
bool IsAsciiLetter(char byte);

// The name of the tag whose name starts at `offset` (just after "<" or
// "</"), in lower case: up to a space, "/" or ">".
std::string HtmlTagNameAt(std::string_view text, std::size_t offset, std::size_t& nameEnd);

// The offset of the ">" that ends the tag whose attributes start at
// `offset` (a ">" inside a quoted attribute value doesn't), or npos.
std::size_t HtmlTagEnd(std::string_view text, std::size_t offset);

// Where a comment starting at `offset` ("<!--") ends, or the text's size.
std::size_t HtmlCommentEnd(std::string_view text, std::size_t offset);

// Stretches of a page [start, end) in which readers see no markup: comments
// and other markup declarations, processing instructions, text-only elements
// (start tag and content), tags cut off at the end, and the inside of a tag
// that holds a "<" after its own. In document order, not overlapping; found
// in one pass. Markup that the page's end cuts off (a tag, a comment, a
// text-only element left open) is the last range, ending at the page's end
// and starting at its "<".
struct HtmlTextRange {
    std::size_t start;
    std::size_t end;
};
std::vector<HtmlTextRange> HtmlMarkupFreeRanges(std::string_view page);

// Whether `offset` lies in one of the ranges; `next` is a cursor into them
// for offsets asked in ascending order (start it at 0).
bool InMarkupFreeRange(const std::vector<HtmlTextRange>& ranges, std::size_t offset,
                       std::size_t& next);

}  // namespace rendalix::document
