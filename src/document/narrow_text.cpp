#include "document/narrow_text.h"

#include <cstdint>

#include "platform/text_encoding.h"

namespace rendalix::document {

namespace {

using platform::IsHighSurrogate;
using platform::IsLowSurrogate;

// Code units that stand for themselves as one ISO 8859-1 byte. U+0000 is not
// one of them: a zero byte would cut the document for many readers.
bool IsOneByteUnit(char16_t unit) {
    return unit >= 0x0001 && unit <= 0x00FF;
}

// Whether a surrogate pair starts at `i`.
bool PairStartsAt(std::u16string_view text, std::size_t i) {
    return IsHighSurrogate(text[i]) && i + 1 < text.size() && IsLowSurrogate(text[i + 1]);
}

char32_t CodePointOfPair(char16_t high, char16_t low) {
    return 0x10000 + ((static_cast<char32_t>(high) - 0xD800) << 10) +
           (static_cast<char32_t>(low) - 0xDC00);
}

// RTF's "\uN?" escape: N is the code unit as a signed 16-bit number, and "?"
// is what a reader without Unicode support shows instead.
void AppendRtfEscape(std::string& out, char16_t unit) {
    out += "\\u";
    out += std::to_string(static_cast<std::int16_t>(unit));
    out += '?';
}

void AppendHtmlReference(std::string& out, char32_t codePoint) {
    out += "&#";
    out += std::to_string(static_cast<std::uint32_t>(codePoint));
    out += ';';
}

// Appends the character starting at `i` that has no one-byte form, and
// returns how many code units it took.
std::size_t AppendWideCharacter(std::string& out, std::u16string_view text, std::size_t i,
                                DocumentKind kind) {
    const bool pair = PairStartsAt(text, i);
    switch (kind) {
        case DocumentKind::Rtf:
            AppendRtfEscape(out, text[i]);
            return 1;
        case DocumentKind::Html:
            AppendHtmlReference(out, pair ? CodePointOfPair(text[i], text[i + 1]) : text[i]);
            return pair ? 2 : 1;
        case DocumentKind::Other:
            break;
    }
    out += '?';
    return pair ? 2 : 1;
}

}  // namespace

DocumentKind DocumentKindFromExtension(std::u16string_view extension) {
    if (extension == u".RTF") return DocumentKind::Rtf;
    if (extension == u".HTM" || extension == u".HTML") return DocumentKind::Html;
    return DocumentKind::Other;
}

std::string ToNarrowText(std::u16string_view text, DocumentKind kind) {
    std::string out;
    out.reserve(text.size());
    AppendNarrowText(out, text, kind);
    return out;
}

void AppendNarrowText(std::string& out, std::u16string_view text, DocumentKind kind) {
    for (std::size_t i = 0; i < text.size();) {
        // Runs of one-byte units, the usual text, are copied in one go.
        std::size_t runEnd = i;
        while (runEnd < text.size() && IsOneByteUnit(text[runEnd])) ++runEnd;
        if (runEnd > i) {
            const std::size_t start = out.size();
            out.resize(start + (runEnd - i));
            char* to = out.data() + start;
            for (; i < runEnd; ++i) *to++ = static_cast<char>(static_cast<unsigned char>(text[i]));
            continue;
        }
        if (text[i] == 0x0000) {
            out += '?';
            ++i;
        } else {
            i += AppendWideCharacter(out, text, i, kind);
        }
    }
}

std::optional<std::string> ToNarrowName(std::u16string_view name) {
    std::string out;
    out.reserve(name.size());
    for (char16_t unit : name) {
        if (!IsOneByteUnit(unit)) return std::nullopt;
        out += static_cast<char>(static_cast<unsigned char>(unit));
    }
    return out;
}

}  // namespace rendalix::document
