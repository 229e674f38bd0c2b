#pragma once
// Conversions between the engine's UTF-16 text and bytes.
#include <string>
#include <string_view>

namespace rendalix::platform {

inline bool IsHighSurrogate(char32_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}
inline bool IsLowSurrogate(char32_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// Whole strings equal when only the case of A to Z differs.
bool EqualIgnoringAsciiCase(std::u16string_view a, std::u16string_view b);

bool IsValidUtf8(std::string_view bytes);

// UTF-8 to UTF-16. A byte that is not part of a valid UTF-8 sequence becomes
// the lone surrogate U+DC00 + byte, so that file names in any byte encoding
// survive the round trip through Utf16ToUtf8.
std::u16string Utf8ToUtf16(std::string_view bytes);

// UTF-16 to UTF-8. Lone surrogates U+DC80..U+DCFF become the byte they stand
// for (see Utf8ToUtf16); any other unpaired surrogate becomes U+FFFD.
std::string Utf16ToUtf8(std::u16string_view text);

// Windows-1252 to UTF-16 (the five unassigned bytes map to the same code point).
std::u16string Windows1252ToUtf16(std::string_view bytes);

// The text as a file name whose bytes are Windows-1252: every character that
// Windows-1252 has a byte of 0x80 or above for becomes the lone surrogate that
// stands for that byte (see Utf8ToUtf16); ASCII and everything else stay.
std::u16string ToWindows1252ByteForm(std::u16string_view text);

// Decodes the bytes of an INI file: UTF-16 LE or BE with a byte-order mark,
// UTF-8 with a byte-order mark; without one, UTF-8 when the bytes are valid
// UTF-8, else Windows-1252. The byte-order mark is not part of the result. An
// odd trailing byte of UTF-16 text is dropped.
std::u16string DecodeIniText(std::string_view bytes);

}  // namespace rendalix::platform
