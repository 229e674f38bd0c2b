#include "platform/text_encoding.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>

namespace rendalix::platform {

namespace {

constexpr char16_t kReplacementCharacter = 0xFFFD;
constexpr char16_t kEscapeBase = 0xDC00;  // lone surrogate U+DC00 + byte for an undecodable byte

bool IsEscapedByte(char16_t unit) {
    return unit >= 0xDC80 && unit <= 0xDCFF;
}

struct DecodedCharacter {
    char32_t codePoint;
    std::size_t length;
};

// What the first byte of a multi-byte UTF-8 sequence announces.
struct SequenceStart {
    std::size_t length;
    char32_t payload;  // the code point bits the first byte carries
    char32_t minimum;  // smaller code points in this length are overlong
};

std::optional<SequenceStart> ReadSequenceStart(std::uint8_t lead) {
    if (lead >= 0xC2 && lead <= 0xDF) return SequenceStart{2, lead & 0x1Fu, 0x80};
    if (lead >= 0xE0 && lead <= 0xEF) return SequenceStart{3, lead & 0x0Fu, 0x800};
    if (lead >= 0xF0 && lead <= 0xF4) return SequenceStart{4, lead & 0x07u, 0x10000};
    return std::nullopt;
}

// The character of the well-formed UTF-8 sequence at the offset, or nothing
// when the bytes there are not one (overlong forms, surrogates and code points
// beyond U+10FFFF included).
std::optional<DecodedCharacter> DecodeUtf8At(std::string_view bytes, std::size_t offset) {
    const auto byteAt = [&](std::size_t i) { return static_cast<std::uint8_t>(bytes[i]); };
    const std::uint8_t lead = byteAt(offset);
    if (lead < 0x80) return DecodedCharacter{lead, 1};

    const std::optional<SequenceStart> start = ReadSequenceStart(lead);
    if (!start || bytes.size() - offset < start->length) return std::nullopt;
    char32_t codePoint = start->payload;
    for (std::size_t i = 1; i < start->length; ++i) {
        const std::uint8_t continuation = byteAt(offset + i);
        if ((continuation & 0xC0) != 0x80) return std::nullopt;
        codePoint = (codePoint << 6) | (continuation & 0x3F);
    }
    if (codePoint < start->minimum || codePoint > 0x10FFFF) return std::nullopt;
    if (IsHighSurrogate(codePoint) || IsLowSurrogate(codePoint)) return std::nullopt;
    return DecodedCharacter{codePoint, start->length};
}

// Writes a code point as one or two units; returns the end of what it wrote.
char16_t* WriteUtf16(char16_t* out, char32_t codePoint) {
    if (codePoint < 0x10000) {
        *out++ = static_cast<char16_t>(codePoint);
        return out;
    }
    const char32_t offset = codePoint - 0x10000;
    *out++ = static_cast<char16_t>(0xD800 + (offset >> 10));
    *out++ = static_cast<char16_t>(0xDC00 + (offset & 0x3FF));
    return out;
}

// The offset of the first byte from `offset` on that is not ASCII, looking
// at eight bytes at a time.
std::size_t SkipAscii(std::string_view bytes, std::size_t offset) {
    constexpr std::uint64_t kHighBits = 0x8080808080808080ull;
    while (bytes.size() - offset >= 8) {
        std::uint64_t word;
        std::memcpy(&word, bytes.data() + offset, sizeof word);
        if ((word & kHighBits) != 0) break;
        offset += 8;
    }
    while (offset < bytes.size() && static_cast<std::uint8_t>(bytes[offset]) < 0x80) ++offset;
    return offset;
}

// Four ASCII bytes as four code units, in memory order.
std::uint64_t WidenFourBytes(std::uint64_t bytes) {
    bytes = (bytes | (bytes << 16)) & 0x0000FFFF0000FFFFull;
    return (bytes | (bytes << 8)) & 0x00FF00FF00FF00FFull;
}

// Widens the ASCII bytes from `offset` on into `out`, eight at a time where
// the units' byte order allows; returns the offset of the first byte that is
// not ASCII and moves `out` past what it wrote.
std::size_t WidenAscii(std::string_view bytes, std::size_t offset, char16_t*& out) {
    if constexpr (std::endian::native == std::endian::little) {
        constexpr std::uint64_t kHighBits = 0x8080808080808080ull;
        while (bytes.size() - offset >= 8) {
            std::uint64_t word;
            std::memcpy(&word, bytes.data() + offset, sizeof word);
            if ((word & kHighBits) != 0) break;
            const std::uint64_t units[2] = {WidenFourBytes(word & 0xFFFFFFFFull),
                                            WidenFourBytes(word >> 32)};
            std::memcpy(out, units, sizeof units);
            out += 8;
            offset += 8;
        }
    }
    for (; offset < bytes.size() && static_cast<std::uint8_t>(bytes[offset]) < 0x80; ++offset) {
        *out++ = static_cast<std::uint8_t>(bytes[offset]);
    }
    return offset;
}

void AppendUtf8(std::string& bytes, char32_t codePoint) {
    const auto append = [&](char32_t value) { bytes += static_cast<char>(value); };
    if (codePoint < 0x80) {
        append(codePoint);
    } else if (codePoint < 0x800) {
        append(0xC0 | (codePoint >> 6));
        append(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        append(0xE0 | (codePoint >> 12));
        append(0x80 | ((codePoint >> 6) & 0x3F));
        append(0x80 | (codePoint & 0x3F));
    } else {
        append(0xF0 | (codePoint >> 18));
        append(0x80 | ((codePoint >> 12) & 0x3F));
        append(0x80 | ((codePoint >> 6) & 0x3F));
        append(0x80 | (codePoint & 0x3F));
    }
}

// Windows-1252 bytes 0x80..0x9F; the unassigned ones keep their own value.
constexpr std::array<char16_t, 32> kWindows1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80..87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88..8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90..97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98..9F
};

enum class ByteOrder { LittleEndian, BigEndian };

std::u16string DecodeUtf16(std::string_view bytes, ByteOrder order) {
    std::u16string text;
    text.reserve(bytes.size() / 2);
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const auto first = static_cast<std::uint8_t>(bytes[i]);
        const auto second = static_cast<std::uint8_t>(bytes[i + 1]);
        text += order == ByteOrder::LittleEndian ? static_cast<char16_t>(first | (second << 8))
                                                 : static_cast<char16_t>((first << 8) | second);
    }
    return text;
}

bool StartsWith(std::string_view bytes, std::string_view prefix) {
    return bytes.substr(0, prefix.size()) == prefix;
}

enum class InvalidBytes { Escape, Refuse };

// UTF-8 to UTF-16 into `text`. A byte that is not part of a valid sequence is
// escaped (see Utf8ToUtf16), or makes the decoding fail (false, `text` then
// unspecified).
bool DecodeUtf8(std::string_view bytes, InvalidBytes invalid, std::u16string& text) {
    // Every byte gives at most one unit (four give two), so the room is enough.
    text.assign(bytes.size(), u'\0');
    char16_t* out = text.data();
    std::size_t offset = 0;
    while (offset < bytes.size()) {
        // ASCII runs, the usual text, are widened in a loop of their own.
        offset = WidenAscii(bytes, offset, out);
        if (offset == bytes.size()) break;
        if (const std::optional<DecodedCharacter> character = DecodeUtf8At(bytes, offset)) {
            out = WriteUtf16(out, character->codePoint);
            offset += character->length;
        } else if (invalid == InvalidBytes::Escape) {
            *out++ = static_cast<char16_t>(kEscapeBase + static_cast<std::uint8_t>(bytes[offset]));
            ++offset;
        } else {
            return false;
        }
    }
    text.resize(static_cast<std::size_t>(out - text.data()));
    return true;
}

char16_t LowerCaseAsciiLetter(char16_t c) {
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

}  // namespace

bool EqualIgnoringAsciiCase(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (LowerCaseAsciiLetter(a[i]) != LowerCaseAsciiLetter(b[i])) return false;
    }
    return true;
}

bool IsValidUtf8(std::string_view bytes) {
    std::size_t offset = 0;
    while (offset < bytes.size()) {
        offset = SkipAscii(bytes, offset);
        if (offset == bytes.size()) break;
        const std::optional<DecodedCharacter> character = DecodeUtf8At(bytes, offset);
        if (!character) return false;
        offset += character->length;
    }
    return true;
}

std::u16string Utf8ToUtf16(std::string_view bytes) {
    std::u16string text;
    DecodeUtf8(bytes, InvalidBytes::Escape, text);
    return text;
}

std::string Utf16ToUtf8(std::u16string_view text) {
    std::string bytes;
    bytes.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        if (IsHighSurrogate(unit) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
            const char32_t codePoint = 0x10000 + ((unit - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            AppendUtf8(bytes, codePoint);
            ++i;
        } else if (IsEscapedByte(unit)) {
            bytes += static_cast<char>(unit - kEscapeBase);
        } else if (IsHighSurrogate(unit) || IsLowSurrogate(unit)) {
            AppendUtf8(bytes, kReplacementCharacter);
        } else {
            AppendUtf8(bytes, unit);
        }
    }
    return bytes;
}

std::u16string Windows1252ToUtf16(std::string_view bytes) {
    std::u16string text(bytes.size(), u'\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto value = static_cast<std::uint8_t>(bytes[i]);
        text[i] = value >= 0x80 && value <= 0x9F ? kWindows1252High[value - 0x80]
                                                 : static_cast<char16_t>(value);
    }
    return text;
}

std::u16string ToWindows1252ByteForm(std::u16string_view text) {
    std::u16string form(text);
    for (char16_t& c : form) {
        int byte = -1;
        if (c >= 0xA0 && c <= 0xFF) {
            byte = c;
        } else if (c >= 0x80) {
            const auto high = std::find(kWindows1252High.begin(), kWindows1252High.end(), c);
            if (high != kWindows1252High.end())
                byte = 0x80 + static_cast<int>(high - kWindows1252High.begin());
        }
        if (byte >= 0) c = static_cast<char16_t>(0xDC00 + byte);
    }
    return form;
}

std::u16string DecodeIniText(std::string_view bytes) {
    if (StartsWith(bytes, "\xFF\xFE")) return DecodeUtf16(bytes.substr(2), ByteOrder::LittleEndian);
    if (StartsWith(bytes, "\xFE\xFF")) return DecodeUtf16(bytes.substr(2), ByteOrder::BigEndian);
    if (StartsWith(bytes, "\xEF\xBB\xBF")) return Utf8ToUtf16(bytes.substr(3));
    // Decoded once: bytes that are not UTF-8 are Windows-1252. Returned by
    // name, so that the decoded text is moved, not copied.
    std::u16string text;
    if (!DecodeUtf8(bytes, InvalidBytes::Refuse, text)) {
        // The half-decoded text gives its memory back before the file is
        // decoded again: a large file must not be held twice.
        std::u16string().swap(text);
        return Windows1252ToUtf16(bytes);
    }
    return text;
}

}  // namespace rendalix::platform
