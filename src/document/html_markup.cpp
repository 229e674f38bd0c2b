#include "document/html_markup.h"

#include <algorithm>
#include <array>

namespace rendalix::document {

namespace {

// Elements whose content readers take as text up to their end tag (or, for
// plaintext, to the end of the page): raw text, escapable raw text, and
// those that browsers treat so.
bool IsHtmlTextOnlyElement(std::string_view lowerName) {
    static constexpr std::array<std::string_view, 10> kTextOnly = {
        "iframe", "noembed", "noframes", "noscript", "plaintext",
        "script", "style",   "textarea", "title",    "xmp"};
    return std::find(kTextOnly.begin(), kTextOnly.end(), lowerName) != kTextOnly.end();
}

char AsciiLower(char byte) {
    return byte >= 'A' && byte <= 'Z' ? static_cast<char>(byte - 'A' + 'a') : byte;
}

std::size_t SkipSpaces(std::string_view text, std::size_t p) {
    while (p < text.size() && IsHtmlSpace(text[p])) ++p;
    return p;
}

// The "</name" (any letter case, then a space, "/" or ">") that ends a
// text-only element's content, from `offset`; npos when there is none.
std::size_t TextOnlyContentEnd(std::string_view text, std::size_t offset, std::string_view name) {
    for (std::size_t p = text.find("</", offset); p != std::string_view::npos;
         p = text.find("</", p + 2)) {
        std::size_t nameEnd = 0;
        if (p + 2 < text.size() && IsAsciiLetter(text[p + 2]) &&
            HtmlTagNameAt(text, p + 2, nameEnd) == name) {
            return p;
        }
    }
    return std::string_view::npos;
}

// A tag [p, greater] that holds a "<" after its own (in an attribute value,
// or one that the tag swallows: "<img alt='</body>'>", "<b <a name=x>"): what
// looks like markup there is none to readers.
void AddTagHoldingMarkup(std::string_view text, std::size_t p, std::size_t greater,
                         std::vector<HtmlTextRange>& ranges) {
    const std::string_view inside = text.substr(p + 1, greater - p - 1);
    if (inside.find('<') != std::string_view::npos) ranges.push_back({p + 1, greater});
}

// Whether the end tag at `p` ("</" and a letter) has no ">" that ends it.
bool EndTagCutOff(std::string_view text, std::size_t p) {
    std::size_t nameEnd = 0;
    HtmlTagNameAt(text, p + 2, nameEnd);
    return HtmlTagEnd(text, nameEnd) == std::string_view::npos;
}

// After the "<" at `p`: where the markup the page reads there ends, adding
// the stretches it sees no markup in.
std::size_t ReadMarkup(std::string_view text, std::size_t p, std::vector<HtmlTextRange>& ranges) {
    const std::size_t size = text.size();
    const std::size_t next = p + 1;
    const auto untilGreater = [&](std::size_t from) {
        const std::size_t greater = text.find('>', from);
        const std::size_t end = greater == std::string_view::npos ? size : greater + 1;
        ranges.push_back({p, end});
        return end;
    };
    if (next >= size) return size;
    const char byte = text[next];
    if (byte == '!') {
        if (text.substr(next + 1).starts_with("--")) {
            const std::size_t end = HtmlCommentEnd(text, p);
            ranges.push_back({p, end});
            return end;
        }
        return untilGreater(next + 1);  // doctype, CDATA and bogus comments
    }
    if (byte == '?') return untilGreater(next + 1);
    if (byte == '/') {
        if (next + 1 < size && IsAsciiLetter(text[next + 1])) {
            std::size_t nameEnd = 0;
            HtmlTagNameAt(text, next + 1, nameEnd);
            const std::size_t end = HtmlTagEnd(text, nameEnd);
            if (end == std::string_view::npos) {
                ranges.push_back({p, size});  // an end tag cut off at the end
                return size;
            }
            AddTagHoldingMarkup(text, p, end, ranges);
            return end + 1;
        }
        if (next + 1 < size && text[next + 1] == '>') return next + 2;
        return untilGreater(next + 1);
    }
    if (!IsAsciiLetter(byte)) return next;
    std::size_t nameEnd = 0;
    const std::string name = HtmlTagNameAt(text, next, nameEnd);
    const std::size_t greater = HtmlTagEnd(text, nameEnd);
    if (greater == std::string_view::npos) {
        ranges.push_back({p, size});  // a tag cut off at the end
        return size;
    }
    const std::size_t contentStart = greater + 1;
    if (!IsHtmlTextOnlyElement(name)) {
        AddTagHoldingMarkup(text, p, greater, ranges);
        return contentStart;
    }
    const std::size_t contentEnd =
        name == "plaintext" ? std::string_view::npos : TextOnlyContentEnd(text, contentStart, name);
    // With its start tag: a page cut off in the content, or in its end tag
    // (which readers then drop), ends in markup from there.
    const std::size_t end =
        contentEnd == std::string_view::npos || EndTagCutOff(text, contentEnd) ? size : contentEnd;
    ranges.push_back({p, end});
    return end;
}

}  // namespace

bool IsHtmlSpace(char byte) {
    return byte == ' ' || byte == '\t' || byte == '\n' || byte == '\f' || byte == '\r';
}

bool IsAsciiLetter(char byte) {
    return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z');
}

std::string HtmlTagNameAt(std::string_view text, std::size_t offset, std::size_t& nameEnd) {
    std::string name;
    std::size_t p = offset;
    for (; p < text.size() && !IsHtmlSpace(text[p]) && text[p] != '/' && text[p] != '>'; ++p) {
        name += AsciiLower(text[p]);
    }
    nameEnd = p;
    return name;
}

std::size_t HtmlTagEnd(std::string_view text, std::size_t offset) {
    const std::size_t size = text.size();
    // Most tags hold no quote before their ">".
    const std::size_t greater = text.find('>', offset);
    if (greater == std::string_view::npos) return greater;
    // Two searches for one byte each are much faster than one for either.
    const std::string_view attributes = text.substr(offset, greater - offset);
    if (attributes.find('"') == std::string_view::npos &&
        attributes.find('\'') == std::string_view::npos) {
        return greater;
    }
    std::size_t p = offset;
    while (true) {
        while (p < size && (IsHtmlSpace(text[p]) || text[p] == '/')) ++p;
        if (p >= size) return std::string_view::npos;
        if (text[p] == '>') return p;
        // An attribute name: its first byte may be anything ("=" too).
        ++p;
        while (p < size && !IsHtmlSpace(text[p]) && text[p] != '/' && text[p] != '>' &&
               text[p] != '=') {
            ++p;
        }
        p = SkipSpaces(text, p);
        if (p >= size || text[p] != '=') continue;
        p = SkipSpaces(text, p + 1);
        if (p >= size) return std::string_view::npos;
        if (text[p] == '"' || text[p] == '\'') {
            const std::size_t quote = text.find(text[p], p + 1);
            if (quote == std::string_view::npos) return quote;
            p = quote + 1;
        } else if (text[p] != '>') {
            while (p < size && !IsHtmlSpace(text[p]) && text[p] != '>') ++p;
        }
    }
}

std::size_t HtmlCommentEnd(std::string_view text, std::size_t offset) {
    const std::size_t body = offset + 4;  // after "<!--"
    if (text.substr(body).starts_with(">")) return body + 1;
    if (text.substr(body).starts_with("->")) return body + 2;
    for (std::size_t p = text.find("--", body); p != std::string_view::npos;
         p = text.find("--", p + 1)) {
        if (text.substr(p + 2).starts_with(">")) return p + 3;
        if (text.substr(p + 2).starts_with("!>")) return p + 4;
    }
    return text.size();
}

std::vector<HtmlTextRange> HtmlMarkupFreeRanges(std::string_view page) {
    std::vector<HtmlTextRange> ranges;
    for (std::size_t p = page.find('<'); p != std::string_view::npos;) {
        const std::size_t end = ReadMarkup(page, p, ranges);
        p = end >= page.size() ? std::string_view::npos : page.find('<', end);
    }
    return ranges;
}

bool InMarkupFreeRange(const std::vector<HtmlTextRange>& ranges, std::size_t offset,
                       std::size_t& next) {
    while (next < ranges.size() && ranges[next].end <= offset) ++next;
    return next < ranges.size() && ranges[next].start <= offset;
}

}  // namespace rendalix::document
