#include "document/new_form_reading.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "document/bookmark_search.h"
#include "document/html_anchor_index.h"
#include "document/html_anchor_scanner.h"
#include "document/html_markup.h"
#include "document/rtf_bookmark_filling.h"
#include "document/rtf_bookmark_index.h"
#include "document/rtf_bookmark_scanner.h"
#include "document/rtf_tokens.h"

namespace rendalix::document {

namespace {

// Each name once, in the order they first stand there.
std::vector<std::string_view> EachOnce(std::vector<std::string_view> names) {
    std::unordered_set<std::string_view> seen;
    std::erase_if(names, [&](std::string_view name) { return !seen.insert(name).second; });
    return names;
}

// A 'name="' attribute whose value runs to the first ">" after it and is
// closed by '"' just before it, as the anchor index reads it.
struct NameAttribute {
    std::size_t offset;
    std::size_t end;  // just after its ">"
    std::string_view value;
};

// Reads the 'name="' attributes at offsets given in ascending order.
class NameAttributeReader {
  public:
    NameAttributeReader(std::string_view text, const std::vector<HtmlTextRange>& markupFree)
        : text_(text), markupFree_(markupFree) {}

    // The attribute at `offset`, when it stands in an anchor start tag that
    // readers see as markup.
    std::optional<NameAttribute> At(std::size_t offset) {
        const std::size_t valueStart = offset + kHtmlNameAttribute.size();
        // The ">" is looked up once for a run of attributes before it.
        if (greater_ < valueStart) greater_ = text_.find('>', valueStart);
        if (greater_ == std::string_view::npos) return std::nullopt;
        if (greater_ == valueStart || text_[greater_ - 1] != '"') return std::nullopt;
        if (InMarkupFreeRange(markupFree_, offset, nextRange_)) return std::nullopt;
        if (!CheckAnchorOpening(text_, offset).passes) return std::nullopt;
        return NameAttribute{offset, greater_ + 1,
                             text_.substr(valueStart, greater_ - 1 - valueStart)};
    }

  private:
    std::string_view text_;
    const std::vector<HtmlTextRange>& markupFree_;
    std::size_t nextRange_ = 0;
    std::size_t greater_ = 0;
};

// The name attributes of the anchor start tags that readers see as markup,
// in document order.
std::vector<NameAttribute> AnchorNameAttributes(std::string_view text,
                                                const std::vector<HtmlTextRange>& markupFree) {
    std::vector<NameAttribute> found;
    NameAttributeReader reader(text, markupFree);
    for (std::size_t offset = text.find(kHtmlNameAttribute); offset != std::string_view::npos;
         offset = text.find(kHtmlNameAttribute, offset + 1)) {
        if (const std::optional<NameAttribute> attribute = reader.At(offset)) {
            found.push_back(*attribute);
        }
    }
    return found;
}

std::vector<std::optional<std::string_view>> RtfContents(std::string_view text,
                                                         const std::vector<std::string>& names) {
    std::vector<std::optional<std::string_view>> contents(names.size());
    const RtfBraces braces(text);
    const RtfBookmarkIndex index(text, braces, names);
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (!RtfBookmarkIndex::CanSearch(names[i])) continue;
        // Only a bookmark whose groups readers see as groups is one (and filled).
        if (const auto at = index.Find(i); at && HasRealRtfGroups(braces, *at)) {
            contents[i] = text.substr(at->contentStart, at->contentEnd - at->contentStart);
        }
    }
    return contents;
}

// The first "</a>" at or after `offset` that readers see as markup, or the
// text's end; `closings` are those "</a>", in order.
std::size_t ContentEnd(const std::vector<std::size_t>& closings, std::size_t offset,
                       std::size_t size) {
    const std::size_t c = FirstMarkerFrom(closings, offset, [](std::size_t at) { return at; });
    return c == closings.size() ? size : closings[c];
}

std::vector<std::size_t> AnchorClosings(std::string_view text) {
    const std::vector<HtmlTextRange> markupFree = HtmlMarkupFreeRanges(text);
    std::vector<std::size_t> closings;
    std::size_t nextRange = 0;
    for (std::size_t at = text.find(kHtmlAnchorClosing); at != std::string_view::npos;
         at = text.find(kHtmlAnchorClosing, at + 1)) {
        if (!InMarkupFreeRange(markupFree, at, nextRange)) closings.push_back(at);
    }
    return closings;
}

// The first anchor start tag of the name (upper-cased) that readers see as
// one: a search tag that stands as text (escaped in a filled content, in a
// meta element) is passed over, as the conversion passes over those in the
// contents it replaced; its content runs to the next "</a>".
std::vector<std::optional<std::string_view>> HtmlContents(std::string_view text,
                                                          const std::vector<std::string>& names) {
    std::unordered_map<std::string_view, const NameAttribute*> firstByName;
    const std::vector<NameAttribute> attributes =
        AnchorNameAttributes(text, HtmlMarkupFreeRanges(text));
    for (const NameAttribute& attribute : attributes) {
        firstByName.try_emplace(attribute.value, &attribute);
    }
    const std::vector<std::size_t> closings = AnchorClosings(text);
    std::vector<std::optional<std::string_view>> contents(names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string tagName = HtmlAnchorIndex::TagName(names[i]);
        if (!HtmlAnchorIndex::CanSearch(tagName)) continue;
        const auto first = firstByName.find(tagName);
        if (first == firstByName.end()) continue;
        const std::size_t start = first->second->end;
        contents[i] = text.substr(start, ContentEnd(closings, start, text.size()) - start);
    }
    return contents;
}

// The last end group of the name, paired as readers pair it: with the last
// start group before it.
std::optional<std::string_view> LastRtfContent(std::string_view text, std::string_view name) {
    const RtfBraces braces(text);
    std::optional<std::size_t> lastEnd;
    std::vector<std::size_t> startEnds;  // just after each start group
    for (std::size_t open = text.find('{'); open != std::string_view::npos;
         open = text.find('{', open + 1)) {
        std::size_t groupEnd = 0;
        if (const auto group = NameHoldingGroupAt(text, braces, open)) {
            open = group->end - 1;
        } else if (MatchBookmarkGroup(text, open, kRtfStartKeyword, name, groupEnd)) {
            startEnds.push_back(groupEnd);
        } else if (MatchBookmarkGroup(text, open, kRtfEndKeyword, name, groupEnd)) {
            lastEnd = open;
        }
    }
    if (!lastEnd) return std::nullopt;
    const auto after = std::upper_bound(startEnds.begin(), startEnds.end(), *lastEnd);
    if (after == startEnds.begin()) return std::nullopt;
    const std::size_t contentStart = *std::prev(after);
    return text.substr(contentStart, *lastEnd - contentStart);
}

std::optional<std::string_view> LastHtmlContent(std::string_view text, std::string_view name) {
    const std::string tagName = AnchorTagName(name);
    const std::vector<NameAttribute> attributes =
        AnchorNameAttributes(text, HtmlMarkupFreeRanges(text));
    const auto last = std::find_if(attributes.rbegin(), attributes.rend(),
                                   [&](const NameAttribute& a) { return a.value == tagName; });
    if (last == attributes.rend()) return std::nullopt;
    const std::size_t start = last->end;
    return text.substr(start, ContentEnd(AnchorClosings(text), start, text.size()) - start);
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

char16_t ByteUnit(char byte) {
    return static_cast<char16_t>(static_cast<unsigned char>(byte));
}

// "\'hh" at `at`: its byte, or -1 when it is not one.
int RtfHexByteAt(std::string_view text, std::size_t at) {
    if (at + 4 > text.size()) return -1;
    if (text[at] != '\\' || text[at + 1] != '\'') return -1;
    const int high = HexValue(text[at + 2]);
    const int low = HexValue(text[at + 3]);
    return high < 0 || low < 0 ? -1 : high * 16 + low;
}

// "\uN" at `at` (N a signed 16-bit number): its code unit, and the offset
// after it, its delimiting space and its one fallback character.
bool ReadRtfUnicode(std::string_view text, std::size_t at, char16_t& unit, std::size_t& next) {
    std::size_t p = at + 2;
    const bool negative = p < text.size() && text[p] == '-';
    if (negative) ++p;
    const std::size_t digitsStart = p;
    long value = 0;
    while (p < text.size() && text[p] >= '0' && text[p] <= '9' && p - digitsStart < 6) {
        value = value * 10 + (text[p] - '0');
        ++p;
    }
    if (p == digitsStart) return false;
    if (negative) value = -value;
    if (value < -32768 || value > 65535) return false;
    unit = static_cast<char16_t>(static_cast<std::uint16_t>(value));
    if (p < text.size() && text[p] == ' ') ++p;
    // The fallback for readers without Unicode: one character.
    if (RtfHexByteAt(text, p) >= 0) {
        p += 4;
    } else if (p < text.size() && text[p] != '\\' && text[p] != '{' && text[p] != '}') {
        ++p;
    }
    next = p;
    return true;
}

std::u16string DecodedRtf(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (c != '\\' || i + 1 == text.size()) {
            out += ByteUnit(c);
            ++i;
            continue;
        }
        const char next = text[i + 1];
        if (next == '\\' || next == '{' || next == '}') {
            out += ByteUnit(next);
            i += 2;
        } else if (const int byte = RtfHexByteAt(text, i); byte >= 0) {
            out += static_cast<char16_t>(byte);
            i += 4;
        } else if (char16_t unit = 0; next == 'u' && ReadRtfUnicode(text, i, unit, i)) {
            out += unit;
        } else {
            out += u'\\';
            ++i;
        }
    }
    return out;
}

void AppendCodePoint(std::u16string& out, char32_t point) {
    if (point < 0x10000) {
        out += static_cast<char16_t>(point);
        return;
    }
    point -= 0x10000;
    out += static_cast<char16_t>(0xD800 + (point >> 10));
    out += static_cast<char16_t>(0xDC00 + (point & 0x3FF));
}

// A character reference or one of the few named entities at `at` ("&"):
// its code point and the offset after its ";".
bool ReadHtmlReference(std::string_view text, std::size_t at, char32_t& point, std::size_t& next) {
    const std::size_t semicolon = text.find(';', at + 1);
    if (semicolon == std::string_view::npos || semicolon - at > 10) return false;
    const std::string_view body = text.substr(at + 1, semicolon - at - 1);
    next = semicolon + 1;
    static const std::unordered_map<std::string_view, char32_t> kNamed = {
        {"lt", U'<'}, {"gt", U'>'}, {"amp", U'&'}, {"quot", U'"'}, {"apos", U'\''}, {"nbsp", 0xA0}};
    if (const auto named = kNamed.find(body); named != kNamed.end()) {
        point = named->second;
        return true;
    }
    if (body.size() < 2 || body[0] != '#') return false;
    const bool hex = body[1] == 'x' || body[1] == 'X';
    const std::string_view digits = body.substr(hex ? 2 : 1);
    if (digits.empty()) return false;
    char32_t value = 0;
    for (char c : digits) {
        const int d = hex ? HexValue(c) : (c >= '0' && c <= '9' ? c - '0' : -1);
        if (d < 0) return false;
        value = value * (hex ? 16 : 10) + static_cast<char32_t>(d);
    }
    if (value == 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return false;
    point = value;
    return true;
}

// The UTF-8 sequence at `at`: its code point and length, or false.
bool ReadUtf8(std::string_view text, std::size_t at, char32_t& point, std::size_t& length) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[at + k]); };
    const unsigned char lead = byte(0);
    if (lead < 0xC2 || lead > 0xF4) return false;
    length = lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    if (at + length > text.size()) return false;
    point = lead & (lead < 0xE0 ? 0x1F : lead < 0xF0 ? 0x0F : 0x07);
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(k) & 0xC0) != 0x80) return false;
        point = (point << 6) | (byte(k) & 0x3F);
    }
    const char32_t smallest = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
    return point >= smallest && point <= 0x10FFFF && !(point >= 0xD800 && point <= 0xDFFF);
}

std::u16string DecodedHtml(std::string_view text, bool utf8Page) {
    std::u16string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        char32_t point = 0;
        std::size_t next = 0;
        if (text[i] == '&' && ReadHtmlReference(text, i, point, next)) {
            AppendCodePoint(out, point);
            i = next;
        } else if (utf8Page && ReadUtf8(text, i, point, next)) {
            AppendCodePoint(out, point);
            i += next;
        } else {
            out += ByteUnit(text[i]);
            ++i;
        }
    }
    return out;
}

}  // namespace

std::vector<std::string_view> RtfBookmarkNames(std::string_view document, const RtfBraces& braces,
                                               const std::vector<std::size_t>& opens) {
    std::vector<std::string_view> names;
    for (const std::size_t open : opens) {
        RtfBookmarkGroup group;
        if (ReadRtfBookmarkGroup(document, open, document.size(), group) && group.isStart &&
            braces.IsGroupBrace(open)) {
            names.push_back(group.name);
        }
    }
    return EachOnce(std::move(names));
}

std::vector<std::string_view> HtmlAnchorNames(std::string_view document,
                                              const std::vector<HtmlTextRange>& markupFree,
                                              const std::vector<std::size_t>& offsets) {
    std::vector<std::string_view> names;
    NameAttributeReader reader(document, markupFree);
    for (const std::size_t offset : offsets) {
        const std::optional<NameAttribute> attribute = reader.At(offset);
        if (attribute && HtmlAnchorIndex::CanSearch(attribute->value)) {
            names.push_back(attribute->value);
        }
    }
    return EachOnce(std::move(names));
}

std::vector<std::string> DocumentBookmarkNames(std::string_view document, DocumentKind kind) {
    std::vector<std::size_t> candidates;
    std::vector<std::string_view> names;
    if (kind == DocumentKind::Rtf) {
        const RtfBraces braces(document);
        const RtfBookmarkIndex searchedForNone(document, braces, {}, &candidates);
        names = RtfBookmarkNames(document, braces, candidates);
    } else if (kind == DocumentKind::Html) {
        const std::vector<HtmlTextRange> markupFree = HtmlMarkupFreeRanges(document);
        const HtmlAnchorIndex searchedForNone(document, {}, markupFree, &candidates);
        names = HtmlAnchorNames(document, markupFree, candidates);
    }
    return {names.begin(), names.end()};
}

std::vector<std::optional<std::string_view>> FindBookmarkContents(
    std::string_view document, DocumentKind kind, const std::vector<std::string>& names) {
    switch (kind) {
        case DocumentKind::Rtf:
            return RtfContents(document, names);
        case DocumentKind::Html:
            return HtmlContents(document, names);
        case DocumentKind::Other:
            break;
    }
    return std::vector<std::optional<std::string_view>>(names.size());
}

std::optional<std::string_view> FindLastBookmarkContent(std::string_view document,
                                                        DocumentKind kind, std::string_view name) {
    switch (kind) {
        case DocumentKind::Rtf:
            return LastRtfContent(document, name);
        case DocumentKind::Html:
            return LastHtmlContent(document, name);
        case DocumentKind::Other:
            break;
    }
    return std::nullopt;
}

std::u16string DecodedBookmarkContent(std::string_view content, DocumentKind kind, bool utf8Page) {
    switch (kind) {
        case DocumentKind::Rtf:
            return DecodedRtf(content);
        case DocumentKind::Html:
            return DecodedHtml(content, utf8Page);
        case DocumentKind::Other:
            break;
    }
    std::u16string out;
    for (char c : content) out += ByteUnit(c);
    return out;
}

}  // namespace rendalix::document
