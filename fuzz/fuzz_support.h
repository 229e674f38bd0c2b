#pragma once
// Helpers shared by the fuzz targets: carving values out of the raw input and
// stopping with a readable message when an invariant does not hold.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace rendalix::fuzz {

// The input as bytes.
inline std::string_view AsBytes(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// A scanner's input: the first byte is the name's length, the name follows,
// and the rest is the document. Nothing for an empty input.
struct NameAndDocument {
    std::string_view name;
    std::string_view document;
};
inline NameAndDocument SplitNameAndDocument(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return {};
    const std::string_view rest = AsBytes(data, size).substr(1);
    const std::string_view name = rest.substr(0, data[0]);
    return {name, rest.substr(name.size())};
}

// The bytes before the first `separator`; `rest` moves past the separator.
// Without a separator the whole of `rest` is taken and `rest` becomes empty.
inline std::string_view TakeUntil(std::string_view& rest, char separator) {
    const std::size_t at = rest.find(separator);
    const std::string_view piece = rest.substr(0, at);
    rest.remove_prefix(at == std::string_view::npos ? rest.size() : at + 1);
    return piece;
}

// Wide text from bytes: every byte is the code unit of the same value, except
// 0xFF, which takes the next two bytes (high, low) as one code unit. So a seed
// stays readable while the fuzzer still reaches NUL, surrogates and every
// other code unit. A 0xFF without two bytes after it is U+00FF.
inline std::u16string WideFromBytes(std::string_view bytes) {
    std::u16string text;
    text.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if (byte == 0xFF && i + 2 < bytes.size()) {
            const auto high = static_cast<unsigned char>(bytes[i + 1]);
            const auto low = static_cast<unsigned char>(bytes[i + 2]);
            text += static_cast<char16_t>((high << 8) | low);
            i += 2;
        } else {
            text += static_cast<char16_t>(byte);
        }
    }
    return text;
}

// A byte string with unprintable bytes written as \xHH (and "\" as "\\"),
// for messages.
inline std::string Printable(std::string_view bytes) {
    std::string out;
    for (char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte == '\\') {
            out += "\\\\";
        } else if (byte >= 0x20 && byte < 0x7F) {
            out += c;
        } else {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            out += escaped;
        }
    }
    return out;
}

// Wide text with every code unit outside printable ASCII written as \uHHHH
// (and "\" as "\\").
inline std::string Printable(std::u16string_view text) {
    std::string out;
    for (char16_t unit : text) {
        if (unit == u'\\') {
            out += "\\\\";
        } else if (unit >= 0x20 && unit < 0x7F) {
            out += static_cast<char>(unit);
        } else {
            char escaped[7];
            std::snprintf(escaped, sizeof escaped, "\\u%04X", static_cast<unsigned>(unit));
            out += escaped;
        }
    }
    return out;
}

// Reports a broken invariant and aborts, so that libFuzzer keeps the input.
[[noreturn]] inline void Fail(const std::string& message) {
    std::fprintf(stderr, "\n*** Invariant broken: %s\n", message.c_str());
    std::fflush(stderr);
    std::abort();
}

// Cheap when the invariant holds: the message is built only on failure.
inline void Check(bool holds, const char* message) {
    if (!holds) Fail(message);
}

// True when every code unit is one that stands for itself as one byte
// (U+0001..U+00FF).
inline bool IsLatin1WithoutNul(std::u16string_view text) {
    for (char16_t unit : text) {
        if (unit == 0 || unit > 0xFF) return false;
    }
    return true;
}

// The bytes of text whose code units are all U+0001..U+00FF.
inline std::string Latin1Bytes(std::u16string_view text) {
    std::string bytes;
    bytes.reserve(text.size());
    for (char16_t unit : text) bytes += static_cast<char>(static_cast<unsigned char>(unit));
    return bytes;
}

}  // namespace rendalix::fuzz
