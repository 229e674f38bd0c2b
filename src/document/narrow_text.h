#pragma once
// Turning wide text into the bytes inserted into a template document.
#include <optional>
#include <string>
#include <string_view>

namespace rendalix::document {

enum class DocumentKind { Rtf, Html, Other };

// ".RTF" -> Rtf; ".HTM" or ".HTML" -> Html; anything else -> Other. Compared
// exactly (the resolved template path is upper-case).
DocumentKind DocumentKindFromExtension(std::u16string_view extension);

// One byte per code unit U+0001..U+00FF (ISO 8859-1). Other code units: RTF
// gets "\uN?" per code unit (N signed 16-bit), HTML gets "&#N;" per code point
// (a surrogate pair gives one reference), Other gets "?" per character. U+0000
// becomes "?" too: no zero byte is ever written.
std::string ToNarrowText(std::u16string_view text, DocumentKind kind);
// The same, appended to `out`.
void AppendNarrowText(std::string& out, std::u16string_view text, DocumentKind kind);

// A bookmark name as bytes, or nothing when it holds a code unit outside
// U+0001..U+00FF (such a name matches no bookmark).
std::optional<std::string> ToNarrowName(std::u16string_view name);

}  // namespace rendalix::document
