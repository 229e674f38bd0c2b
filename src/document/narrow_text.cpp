#include "document/narrow_text.h"

#include <bit>
#include <cstdint>
#include <cstring>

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

// How many code units the widest step of AppendNarrowText takes.
constexpr std::size_t kBlockUnits = 16;

// Whether four code units, as one word, are all one-byte units: no high
// byte set, and no unit zero.
bool AllOneByteUnits(std::uint64_t units) {
    constexpr std::uint64_t kHighBytes = 0xFF00FF00FF00FF00ull;
    constexpr std::uint64_t kUnitOnes = 0x0001000100010001ull;
    constexpr std::uint64_t kUnitHighBits = 0x8000800080008000ull;
    // With every unit below 0x100, a unit is zero exactly when subtracting
    // one from it borrows into its top bit.
    return (units & kHighBytes) == 0 && ((units - kUnitOnes) & kUnitHighBits) == 0;
}

// Copies sixteen code units as bytes when all of them are one-byte units.
bool CopyOneByteBlock(const char16_t* from, char* to) {
    char16_t units[kBlockUnits];
    std::memcpy(units, from, sizeof units);
    // Units 0x0001..0x00FF are just those that lie below 0x00FF after one
    // is taken away in 16 bits.
    unsigned outside = 0;
    for (std::size_t k = 0; k < kBlockUnits; ++k) {
        outside |= static_cast<std::uint16_t>(units[k] - 1u) >= 0xFFu;
    }
    if (outside != 0) return false;
    char bytes[kBlockUnits];
    for (std::size_t k = 0; k < kBlockUnits; ++k) {
        bytes[k] = static_cast<char>(static_cast<unsigned char>(units[k]));
    }
    std::memcpy(to, bytes, sizeof bytes);
    return true;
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
        // Runs of one-byte units, the usual text, are copied in one pass into
        // room for all the rest, which is then cut to what was copied.
        const std::size_t start = out.size();
        out.resize(start + (text.size() - i));
        char* const first = out.data() + start;
        char* to = first;
        // Sixteen units at a time while all are one-byte units, through local
        // copies and loops of a fixed count, which the compiler turns into
        // vector instructions.
        while (text.size() - i >= kBlockUnits && CopyOneByteBlock(text.data() + i, to)) {
            to += kBlockUnits;
            i += kBlockUnits;
        }
        // Then four units at a time while all four are one-byte units, where
        // the units' byte order allows.
        if constexpr (std::endian::native == std::endian::little) {
            while (text.size() - i >= 4) {
                std::uint64_t units;
                std::memcpy(&units, text.data() + i, sizeof units);
                if (!AllOneByteUnits(units)) break;
                // The low byte of each unit, in order.
                const auto bytes = static_cast<std::uint32_t>(
                    (units & 0xFF) | ((units >> 8) & 0xFF00) | ((units >> 16) & 0xFF0000) |
                    ((units >> 24) & 0xFF000000));
                std::memcpy(to, &bytes, sizeof bytes);
                to += sizeof bytes;
                i += 4;
            }
        }
        for (; i < text.size() && IsOneByteUnit(text[i]); ++i) {
            *to++ = static_cast<char>(static_cast<unsigned char>(text[i]));
        }
        out.resize(start + static_cast<std::size_t>(to - first));
        if (i == text.size()) break;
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
