/*
 * Decides whether a page claims to be UTF-8 by walking the markup in a lower-cased copy of its
 * start. The walk jumps over a whole comment, tag or declaration at a time, so a "<meta" inside
 * one of them isn't taken for a tag. The attributes of a meta start tag go to a plain search for a
 * charset, and the first that names UTF-8 settles the answer.
 */
#include "document/html_page_encoding.h"

#include <algorithm>

#include "document/html_markup.h"

namespace rendalix::document {

namespace {

constexpr std::size_t kPrescanBytes = 1024;

char AsciiLower(char byte) {
    return byte >= 'A' && byte <= 'Z' ? static_cast<char>(byte - 'A' + 'a') : byte;
}

std::string Lowered(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(), AsciiLower);
    return lower;
}

// Whether a meta tag's attributes ("charset=..." alone or inside a content
// value) name UTF-8.
bool NamesUtf8(std::string_view lowerAttributes) {
    // Expects lower-cased text. In content="text/html; charset=utf-8" the value follows the "="
    // directly; in charset="utf-8" the quote is skipped first. A "charset" with no "=" after it
    // just moves the search on.
    for (std::size_t p = lowerAttributes.find("charset"); p != std::string_view::npos;
         p = lowerAttributes.find("charset", p + 1)) {
        std::size_t q = p + 7;
        while (q < lowerAttributes.size() && IsHtmlSpace(lowerAttributes[q])) ++q;
        if (q >= lowerAttributes.size() || lowerAttributes[q] != '=') continue;
        ++q;
        while (q < lowerAttributes.size() &&
               (IsHtmlSpace(lowerAttributes[q]) || lowerAttributes[q] == '"' ||
                lowerAttributes[q] == '\'')) {
            ++q;
        }
        const std::string_view value = lowerAttributes.substr(q);
        if (value.starts_with("utf-8") || value.starts_with("utf8")) return true;
    }
    return false;
}

}  // namespace

bool DeclaresUtf8(std::string_view page) {
    if (page.starts_with("\xEF\xBB\xBF")) return true;
    // Readers look at the tags of the page's first bytes, passing over
    // comments and the values of other attributes.
    const std::string head = Lowered(page.substr(0, kPrescanBytes));
    const std::string_view text = head;
    for (std::size_t p = text.find('<'); p < text.size(); p = text.find('<', p)) {
        if (text.substr(p).starts_with("<!--")) {
            p = HtmlCommentEnd(text, p);
            continue;
        }
        const bool endTag = text.substr(p).starts_with("</");
        const std::size_t nameStart = endTag ? p + 2 : p + 1;
        if (nameStart < text.size() && IsAsciiLetter(text[nameStart])) {
            std::size_t nameEnd = 0;
            const std::string name = HtmlTagNameAt(text, nameStart, nameEnd);
            const std::size_t end = HtmlTagEnd(text, nameEnd);
            // No ">" ends this tag within the bytes looked at, so a meta tag that runs past them
            // doesn't count.
            if (end == std::string_view::npos) break;
            if (!endTag && name == "meta" && NamesUtf8(text.substr(nameEnd, end - nameEnd))) {
                return true;
            }
            p = end + 1;
            continue;
        }
        // Declarations such as "<!doctype html>", and "</" without a letter after it, run to the
        // next ">" whatever quotes they hold.
        if (nameStart < text.size() && (text[p + 1] == '!' || text[p + 1] == '?' || endTag)) {
            const std::size_t end = text.find('>', p + 2);
            if (end == std::string_view::npos) break;
            p = end + 1;
            continue;
        }
        // This "<" is text, as in "a < b"; without the step the loop would find it again forever.
        ++p;
    }
    return false;
}

}  // namespace rendalix::document
