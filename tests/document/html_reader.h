#pragma once
// How an HTML reader tokenizes a page, written for the tests apart from the
// converter: a state machine over the bytes, after the HTML tokenizer
// (tags with quoted and unquoted attributes, comments and bogus comments,
// elements whose content is text, a tag cut off at the end dropped).
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace rendalix::document::reader {

struct HtmlToken {
    enum class Kind { StartTag, EndTag, Comment, Text };
    Kind kind;
    std::string name;  // tags: lower case
    std::size_t start;
    std::size_t end;
    std::string nameAttribute;  // start tags: the value of name="..." if any
    bool nameAttributeFirst = false;
    bool cut = false;  // a tag or comment that the page's end cuts off
};

std::vector<HtmlToken> TokenizeHtml(std::string_view page);

// Where the page's bytes are no markup for a reader: comments, the content
// of text-only elements, tags cut off at the end. Sorted [start, end).
std::vector<std::pair<std::size_t, std::size_t>> HtmlHiddenStretches(std::string_view page);

// Whether a page declares UTF-8 (byte order mark, or a meta tag in its first
// 1024 bytes naming charset utf-8).
bool HtmlPageIsUtf8(std::string_view page);

}  // namespace rendalix::document::reader
