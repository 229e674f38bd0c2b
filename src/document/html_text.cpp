/*
 * Turns a stretch of HTML into the UTF-16 text a reader would see, and finds the parts of a page
 * where an open select, svg or math element rules out anchors. Decoding goes through the bytes
 * once and tries markup, then a character reference, then a UTF-8 sequence; what is none of these
 * becomes one character per byte. The range search is a separate walk over the page's tags that
 * remembers one open element at a time. It needs the markup-free ranges of the same page, in
 * ascending order, to pass over what only looks like a tag.
 */
#include "document/html_text.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace rendalix::document {

namespace {

// The -1 for any other byte makes ReadHtmlReference reject the whole reference.
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

void AppendCodePoint(std::u16string& out, char32_t point) {
    if (point < 0x10000) {
        out += static_cast<char16_t>(point);
        return;
    }
    // Above U+FFFF a character takes a surrogate pair. U+1F600 leaves 0xF600: its upper bits 0x3D
    // give 0xD83D, its lower ten bits 0x200 give 0xDE00.
    point -= 0x10000;
    out += static_cast<char16_t>(0xD800 + (point >> 10));
    out += static_cast<char16_t>(0xDC00 + (point & 0x3FF));
}

// The name stands without "&" and ";". One UTF-16 unit is enough for each character in the table.
struct NamedReference {
    std::string_view name;
    char16_t character;
};

// The named references word processors write: the markup characters, the
// Latin-1 letters and signs, and the typographic ones.
constexpr std::array<NamedReference, 132> kNamedReferences = {{
    {"quot", 0x22},     {"amp", 0x26},      {"apos", 0x27},     {"lt", 0x3C},
    {"gt", 0x3E},       {"nbsp", 0xA0},     {"iexcl", 0xA1},    {"cent", 0xA2},
    {"pound", 0xA3},    {"curren", 0xA4},   {"yen", 0xA5},      {"brvbar", 0xA6},
    {"sect", 0xA7},     {"uml", 0xA8},      {"copy", 0xA9},     {"ordf", 0xAA},
    {"laquo", 0xAB},    {"not", 0xAC},      {"shy", 0xAD},      {"reg", 0xAE},
    {"macr", 0xAF},     {"deg", 0xB0},      {"plusmn", 0xB1},   {"sup2", 0xB2},
    {"sup3", 0xB3},     {"acute", 0xB4},    {"micro", 0xB5},    {"para", 0xB6},
    {"middot", 0xB7},   {"cedil", 0xB8},    {"sup1", 0xB9},     {"ordm", 0xBA},
    {"raquo", 0xBB},    {"frac14", 0xBC},   {"frac12", 0xBD},   {"frac34", 0xBE},
    {"iquest", 0xBF},   {"Agrave", 0xC0},   {"Aacute", 0xC1},   {"Acirc", 0xC2},
    {"Atilde", 0xC3},   {"Auml", 0xC4},     {"Aring", 0xC5},    {"AElig", 0xC6},
    {"Ccedil", 0xC7},   {"Egrave", 0xC8},   {"Eacute", 0xC9},   {"Ecirc", 0xCA},
    {"Euml", 0xCB},     {"Igrave", 0xCC},   {"Iacute", 0xCD},   {"Icirc", 0xCE},
    {"Iuml", 0xCF},     {"ETH", 0xD0},      {"Ntilde", 0xD1},   {"Ograve", 0xD2},
    {"Oacute", 0xD3},   {"Ocirc", 0xD4},    {"Otilde", 0xD5},   {"Ouml", 0xD6},
    {"times", 0xD7},    {"Oslash", 0xD8},   {"Ugrave", 0xD9},   {"Uacute", 0xDA},
    {"Ucirc", 0xDB},    {"Uuml", 0xDC},     {"Yacute", 0xDD},   {"THORN", 0xDE},
    {"szlig", 0xDF},    {"agrave", 0xE0},   {"aacute", 0xE1},   {"acirc", 0xE2},
    {"atilde", 0xE3},   {"auml", 0xE4},     {"aring", 0xE5},    {"aelig", 0xE6},
    {"ccedil", 0xE7},   {"egrave", 0xE8},   {"eacute", 0xE9},   {"ecirc", 0xEA},
    {"euml", 0xEB},     {"igrave", 0xEC},   {"iacute", 0xED},   {"icirc", 0xEE},
    {"iuml", 0xEF},     {"eth", 0xF0},      {"ntilde", 0xF1},   {"ograve", 0xF2},
    {"oacute", 0xF3},   {"ocirc", 0xF4},    {"otilde", 0xF5},   {"ouml", 0xF6},
    {"divide", 0xF7},   {"oslash", 0xF8},   {"ugrave", 0xF9},   {"uacute", 0xFA},
    {"ucirc", 0xFB},    {"uuml", 0xFC},     {"yacute", 0xFD},   {"thorn", 0xFE},
    {"yuml", 0xFF},     {"OElig", 0x152},   {"oelig", 0x153},   {"Scaron", 0x160},
    {"scaron", 0x161},  {"Yuml", 0x178},    {"fnof", 0x192},    {"circ", 0x2C6},
    {"tilde", 0x2DC},   {"ensp", 0x2002},   {"emsp", 0x2003},   {"thinsp", 0x2009},
    {"ndash", 0x2013},  {"mdash", 0x2014},  {"lsquo", 0x2018},  {"rsquo", 0x2019},
    {"sbquo", 0x201A},  {"ldquo", 0x201C},  {"rdquo", 0x201D},  {"bdquo", 0x201E},
    {"dagger", 0x2020}, {"Dagger", 0x2021}, {"bull", 0x2022},   {"hellip", 0x2026},
    {"permil", 0x2030}, {"lsaquo", 0x2039}, {"rsaquo", 0x203A}, {"euro", 0x20AC},
    {"trade", 0x2122},  {"larr", 0x2190},   {"rarr", 0x2192},   {"minus", 0x2212},
}};

// What readers make of a numeric reference to U+0080..U+009F: the
// Windows-1252 character of that byte.
constexpr std::array<char16_t, 32> kC1Replacements = {
    0x20AC, 0x81,   0x201A, 0x192,  0x201E, 0x2026, 0x2020, 0x2021, 0x2C6,  0x2030, 0x160,
    0x2039, 0x152,  0x8D,   0x17D,  0x8F,   0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x2DC,  0x2122, 0x161,  0x203A, 0x153,  0x9D,   0x17E,  0x178};

char32_t NumericReferenceCharacter(char32_t value) {
    // Zero, surrogates and values past the last code point have no character of their own and
    // become U+FFFD, so AppendCodePoint never gets a lone surrogate from a reference.
    if (value == 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0xFFFD;
    // "&#150;" is 0x96, entry 22 of the table: 0x2013, the en dash.
    if (value >= 0x80 && value <= 0x9F) return kC1Replacements[value - 0x80];
    return value;
}

// A character reference at `at` ("&") closed by ";": its code point and the
// offset after the ";".
bool ReadHtmlReference(std::string_view text, std::size_t at, char32_t& point, std::size_t& next) {
    const std::size_t semicolon = text.find(';', at + 1);
    // Allows at most 11 bytes between "&" and ";", so an "&" in running text isn't paired with a
    // semicolon far behind it.
    if (semicolon == std::string_view::npos || semicolon - at > 12) return false;
    const std::string_view body = text.substr(at + 1, semicolon - at - 1);
    // Set before the body is checked, so `next` means something only when the result is true.
    next = semicolon + 1;
    if (body.size() >= 2 && body[0] == '#') {
        const bool hex = body[1] == 'x' || body[1] == 'X';
        const std::string_view digits = body.substr(hex ? 2 : 1);
        // "&#;" never gets here, as its body is one byte long, but "&#x;" does and is left as
        // text.
        if (digits.empty()) return false;
        char32_t value = 0;
        for (char c : digits) {
            const int d = hex ? HexValue(c) : (c >= '0' && c <= '9' ? c - '0' : -1);
            if (d < 0) return false;
            // The cap at 0x110000, one past the last code point, is applied after each digit. Nine
            // hex digits would overflow 32 bits without it; with it the largest step is 0x110000 *
            // 16 + 15, and the capped value still ends up as U+FFFD.
            value =
                std::min<char32_t>(value * (hex ? 16 : 10) + static_cast<char32_t>(d), 0x110000);
        }
        point = NumericReferenceCharacter(value);
        return true;
    }
    // The comparison keeps letter case, since "Agrave" and "agrave" are different letters.
    for (const NamedReference& named : kNamedReferences) {
        if (named.name == body) {
            point = named.character;
            return true;
        }
    }
    return false;
}

// The UTF-8 sequence at `at`: its code point and length, or false.
bool ReadUtf8(std::string_view text, std::size_t at, char32_t& point, std::size_t& length) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[at + k]); };
    const unsigned char lead = byte(0);
    // Bytes below 0xC2 are ASCII, continuation bytes or leads of overlong forms; those above 0xF4
    // would pass U+10FFFF. ASCII thus returns false too and is left to the caller's byte-by-byte
    // branch.
    if (lead < 0xC2 || lead > 0xF4) return false;
    length = lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    if (at + length > text.size()) return false;
    // The lead byte gives its low bits and each following byte six more: E2 82 AC goes 0x2, 0x82,
    // 0x20AC, the euro sign.
    point = lead & (lead < 0xE0 ? 0x1F : lead < 0xF0 ? 0x0F : 0x07);
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(k) & 0xC0) != 0x80) return false;
        point = (point << 6) | (byte(k) & 0x3F);
    }
    // A value that would fit a shorter sequence is refused: E0 80 80 decodes to 0, below the 0x800
    // that three bytes need.
    const char32_t smallest = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
    return point >= smallest && point <= 0x10FFFF && !(point >= 0xD800 && point <= 0xDFFF);
}

// HTML elements that end an "svg" or "math" element they stand in.
bool EndsForeignContent(std::string_view name) {
    static constexpr std::array<std::string_view, 44> kBreakout = {
        "b",      "big",  "blockquote", "body",  "br",   "center", "code",    "dd",   "div",
        "dl",     "dt",   "em",         "embed", "h1",   "h2",     "h3",      "h4",   "h5",
        "h6",     "head", "hr",         "i",     "img",  "li",     "listing", "menu", "meta",
        "nobr",   "ol",   "p",          "pre",   "ruby", "s",      "small",   "span", "strong",
        "strike", "sub",  "sup",        "table", "tt",   "u",      "ul",      "var"};
    return std::find(kBreakout.begin(), kBreakout.end(), name) != kBreakout.end();
}

}  // namespace

namespace {

// Where the markup starting at `at` ("<") ends, or `at` when the "<" is text.
std::size_t MarkupEnd(std::string_view text, std::size_t at) {
    if (at + 1 >= text.size()) return at;
    const char next = text[at + 1];
    // A comment left open ends at the text's size, so it swallows the rest, unlike an unfinished
    // tag.
    if (text.substr(at, 4) == "<!--") return HtmlCommentEnd(text, at);
    std::size_t end = std::string_view::npos;
    if (next == '!' || next == '?') {
        end = text.find('>', at + 2);
    } else if (IsAsciiLetter(next) ||
               (next == '/' && at + 2 < text.size() && IsAsciiLetter(text[at + 2]))) {
        std::size_t nameEnd = 0;
        HtmlTagNameAt(text, next == '/' ? at + 2 : at + 1, nameEnd);
        end = HtmlTagEnd(text, nameEnd);
    }
    // Without a closing ">" the result is `at`, and the "<" is kept as a character.
    return end == std::string_view::npos ? at : end + 1;
}

}  // namespace

std::u16string DecodedHtmlText(std::string_view text, bool utf8Page) {
    std::u16string out;
    // Enough for the whole result: no branch adds more UTF-16 units than the bytes it reads. Four
    // UTF-8 bytes, for one, give at most two units.
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        char32_t point = 0;
        std::size_t next = 0;
        // Only the tag or comment itself is dropped; the text between two tags stays. A result
        // equal to `i` means no markup, and the "<" falls through to the last branch.
        if (text[i] == '<' && (next = MarkupEnd(text, i)) != i) {
            i = next;
        } else if (text[i] == '&' && ReadHtmlReference(text, i, point, next)) {
            AppendCodePoint(out, point);
            i = next;
        } else if (utf8Page && ReadUtf8(text, i, point, next)) {
            AppendCodePoint(out, point);
            // ReadUtf8 hands back a length here, not an offset as the two branches above get.
            i += next;
        } else {
            // The byte's value is the code point, so 0xE9 becomes U+00E9. The cast to unsigned
            // char keeps bytes from 0x80 up from being sign-extended to 0xFFE9 and the like.
            out += static_cast<char16_t>(static_cast<unsigned char>(text[i]));
            ++i;
        }
    }
    return out;
}

// The ranges come out in document order and don't overlap, because a new element can open only
// after the last one was closed.
std::vector<HtmlTextRange> HtmlNoAnchorRanges(std::string_view page,
                                              const std::vector<HtmlTextRange>& markupFree) {
    std::vector<HtmlTextRange> ranges;
    std::string open;  // "select", "svg" or "math" while one is open
    std::size_t openStart = 0;
    std::size_t depth = 0;  // of nested elements of that name
    std::size_t nextRange = 0;
    for (std::size_t at = page.find('<'); at != std::string_view::npos;) {
        // `at` only grows, as the cursor `nextRange` requires. The second test guards the read of
        // the byte after "<".
        if (InMarkupFreeRange(markupFree, at, nextRange) || at + 1 >= page.size()) {
            at = page.find('<', at + 1);
            continue;
        }
        const bool endTag = page[at + 1] == '/';
        const std::size_t nameStart = endTag ? at + 2 : at + 1;
        if (nameStart >= page.size() || !IsAsciiLetter(page[nameStart])) {
            at = page.find('<', at + 1);
            continue;
        }
        std::size_t nameEnd = 0;
        const std::string name = HtmlTagNameAt(page, nameStart, nameEnd);
        const std::size_t greater = HtmlTagEnd(page, nameEnd);
        // The page ends inside this tag; an element still open is closed off after the loop.
        if (greater == std::string_view::npos) break;
        const std::size_t tagEnd = greater + 1;
        // In "<svg/>" the name ends at the "/", one byte before the ">". In "<svg>" both offsets
        // are the same, and the test stops there.
        const bool selfClosing = !endTag && greater > nameEnd && page[greater - 1] == '/';
        if (open.empty()) {
            // A self-closed svg or math has no content and opens nothing, while a select opens
            // even when written "<select/>".
            if (!endTag &&
                (name == "select" || ((name == "svg" || name == "math") && !selfClosing))) {
                open = name;
                openStart = at;
                depth = 1;
            }
        } else if (open == "select") {
            // Nesting isn't counted for select: a second "<select>" closes the first and opens
            // none itself. The closing tag belongs to the range.
            if ((endTag && name == "select") ||
                (!endTag &&
                 (name == "select" || name == "input" || name == "textarea" || name == "keygen"))) {
                ranges.push_back(HtmlTextRange{openStart, tagEnd});
                open.clear();
            }
        } else if (name == open) {
            // Only elements of the same name count: in "<svg><svg></svg></svg>" the depth goes 1,
            // 2, 1, 0, and the range ends after the last tag. A math inside an svg changes
            // nothing.
            if (endTag && --depth == 0) {
                ranges.push_back(HtmlTextRange{openStart, tagEnd});
                open.clear();
            } else if (!endTag && !selfClosing) {
                ++depth;
            }
        } else if (!endTag && EndsForeignContent(name)) {
            // The range stops before this tag, which already stands outside the svg or math: in
            // "<svg><p>" it covers only "<svg>". The depth doesn't matter here, as one such tag
            // ends all the nested levels.
            ranges.push_back(HtmlTextRange{openStart, at});
            open.clear();
        }
        at = page.find('<', tagEnd);
    }
    // An element that is never closed reaches to the page's end.
    if (!open.empty()) ranges.push_back(HtmlTextRange{openStart, page.size()});
    return ranges;
}

}  // namespace rendalix::document
