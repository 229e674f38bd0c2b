#include "document/narrow_text.h"

#include <cstdint>
#include <cstring>

#include "platform/text_encoding.h"

namespace rendalix::document {

namespace {

using platform::IsHighSurrogate;
using platform::IsLowSurrogate;

// The code units a form writes as their own byte: U+0001 up to `highest`
// but for up to three that markup gives a meaning (zero when unused: U+0000
// is never plain anyway, since a zero byte would cut the document for many
// readers).
struct PlainUnits {
    char16_t highest;
    char16_t special[3];

    bool Holds(char16_t unit) const {
        return static_cast<std::uint16_t>(unit - 1u) < highest && unit != special[0] &&
               unit != special[1] && unit != special[2];
    }
};

PlainUnits PlainUnitsOf(const TextForm& form) {
    if (!form.markupEscaped) return {0xFF, {0, 0, 0}};
    switch (form.kind) {
        case DocumentKind::Rtf:
            return {0xFF, {u'\\', u'{', u'}'}};
        case DocumentKind::Html:
            return {form.utf8Page ? char16_t{0x7F} : char16_t{0xFF}, {u'<', u'&', 0}};
        case DocumentKind::Other:
            break;
    }
    return {0xFF, {0, 0, 0}};
}

// How many code units the block step of PlainRunEnd takes.
constexpr std::size_t kBlockUnits = 16;

// Whether sixteen code units are all plain: a loop of a fixed count over a
// local copy, which the compiler turns into vector instructions.
bool PlainBlock(const PlainUnits& plain, const char16_t* from) {
    char16_t units[kBlockUnits];
    std::memcpy(units, from, sizeof units);
    bool all = true;
    for (std::size_t k = 0; k < kBlockUnits; ++k) all &= plain.Holds(units[k]);
    return all;
}

// Where the run of plain units starting at `i` ends.
std::size_t PlainRunEnd(const PlainUnits& plain, std::u16string_view text, std::size_t i) {
    while (text.size() - i >= kBlockUnits && PlainBlock(plain, text.data() + i)) i += kBlockUnits;
    while (i < text.size() && plain.Holds(text[i])) ++i;
    return i;
}

// Appends plain units as their bytes.
void AppendPlainRun(std::string& out, std::u16string_view run) {
    const std::size_t start = out.size();
    out.resize(start + run.size());
    char* to = out.data() + start;
    for (const char16_t unit : run) *to++ = static_cast<char>(static_cast<unsigned char>(unit));
}

// Whether a surrogate pair starts at `i`.
bool PairStartsAt(std::u16string_view text, std::size_t i) {
    return IsHighSurrogate(text[i]) && i + 1 < text.size() && IsLowSurrogate(text[i + 1]);
}

char32_t CodePointOfPair(char16_t high, char16_t low) {
    return 0x10000 + ((static_cast<char32_t>(high) - 0xD800) << 10) +
           (static_cast<char32_t>(low) - 0xDC00);
}

// RTF's "\uN?" for each code unit above U+00FF from `i` on: N is the code
// unit as a signed 16-bit number, and "?" is what a reader without Unicode
// shows instead. In a group of its own, a run of them goes in one group, so
// that the two halves of a surrogate pair stay together. Returns how many
// code units it took.
std::size_t AppendRtfUnicode(std::string& out, std::u16string_view text, std::size_t i,
                             bool inOwnGroup) {
    if (inOwnGroup) out += "{\\uc1";
    const std::size_t first = i;
    do {
        out += "\\u";
        out += std::to_string(static_cast<std::int16_t>(text[i]));
        out += '?';
        ++i;
    } while (inOwnGroup && i < text.size() && text[i] > 0xFF);
    if (inOwnGroup) out += '}';
    return i - first;
}

void AppendHtmlReference(std::string& out, char32_t codePoint) {
    out += "&#";
    out += std::to_string(static_cast<std::uint32_t>(codePoint));
    out += ';';
}

// Appends the character starting at `i`, which is not plain, and returns
// how many code units it took.
std::size_t AppendEscapedCharacter(std::string& out, std::u16string_view text, std::size_t i,
                                   const TextForm& form) {
    const char16_t unit = text[i];
    if (unit == 0) {
        out += '?';
        return 1;
    }
    const bool oneByte = unit <= 0xFF;
    switch (form.kind) {
        case DocumentKind::Rtf:
            if (!oneByte) return AppendRtfUnicode(out, text, i, form.unicodeInOwnGroup);
            out += '\\';  // before "\", "{" or "}"
            out += static_cast<char>(unit);
            return 1;
        case DocumentKind::Html: {
            if (unit == u'<') {
                out += "&lt;";
                return 1;
            }
            if (unit == u'&') {
                out += "&amp;";
                return 1;
            }
            const bool pair = PairStartsAt(text, i);
            AppendHtmlReference(out, pair ? CodePointOfPair(unit, text[i + 1]) : unit);
            return pair ? 2 : 1;
        }
        case DocumentKind::Other:
            break;
    }
    out += '?';
    return PairStartsAt(text, i) ? 2 : 1;
}

}  // namespace

DocumentKind DocumentKindFromExtension(std::u16string_view extension) {
    if (extension == u".RTF") return DocumentKind::Rtf;
    if (extension == u".HTM" || extension == u".HTML") return DocumentKind::Html;
    return DocumentKind::Other;
}

std::string ToNarrowText(std::u16string_view text, const TextForm& form) {
    std::string out;
    out.reserve(text.size());
    AppendNarrowText(out, text, form);
    return out;
}

void AppendNarrowText(std::string& out, std::u16string_view text, const TextForm& form) {
    const PlainUnits plain = PlainUnitsOf(form);
    out.reserve(out.size() + text.size());
    for (std::size_t i = 0; i < text.size();) {
        // Runs of plain units, the usual text, are found first and then
        // copied in one go; every other character is written on its own.
        const std::size_t runEnd = PlainRunEnd(plain, text, i);
        AppendPlainRun(out, text.substr(i, runEnd - i));
        i = runEnd;
        if (i < text.size()) i += AppendEscapedCharacter(out, text, i, form);
    }
}

bool SetsOtherUnicodeSkip(std::string_view document) {
    for (std::size_t at = document.find("\\uc"); at != std::string_view::npos;
         at = document.find("\\uc", at + 3)) {
        const std::size_t digits = at + 3;
        if (digits >= document.size()) break;
        const char first = document[digits];
        if (first == '-' || (first >= '0' && first <= '9' && first != '1')) return true;
        if (first == '1' && digits + 1 < document.size() && document[digits + 1] >= '0' &&
            document[digits + 1] <= '9') {
            return true;
        }
    }
    return false;
}

std::optional<std::string> ToNarrowName(std::u16string_view name) {
    std::string out;
    out.reserve(name.size());
    for (char16_t unit : name) {
        if (unit == 0 || unit > 0xFF) return std::nullopt;
        out += static_cast<char>(static_cast<unsigned char>(unit));
    }
    return out;
}

}  // namespace rendalix::document
