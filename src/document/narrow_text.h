#pragma once
// Turning wide text into the bytes inserted into a template document. What
// is inserted is text, written as a word processor writes typed text: a
// reader shows exactly its characters, and it changes nothing around it.
#include <optional>
#include <string>
#include <string_view>

namespace rendalix::document {

enum class DocumentKind { Rtf, Html, Other };

// ".RTF" -> Rtf; ".HTM" or ".HTML" -> Html; anything else -> Other. Compared
// exactly (the resolved template path is upper-case).
DocumentKind DocumentKindFromExtension(std::u16string_view extension);

// How text is written into one document.
struct TextForm {
    TextForm(DocumentKind kind) : kind(kind) {}  // NOLINT: a kind is its usual form

    DocumentKind kind;
    // HTML page declared as UTF-8: every character from U+0080 up becomes a
    // character reference, so that the page stays valid UTF-8.
    bool utf8Page = false;
    // RTF document that sets a "\ucN" other than 1 somewhere: "\uN?" goes in a
    // group of its own that sets "\uc1", so that the "?" is what a reader
    // skips, whatever count is in effect around it.
    bool unicodeInOwnGroup = false;
    // Whether "\", "{", "}" (RTF) and "<", "&" (HTML) are escaped; left out
    // only to tell what escaping changed.
    bool markupEscaped = true;
};

// The text as document bytes:
//   every kind: a code unit U+0001..U+00FF is one byte (ISO 8859-1), U+0000
//     is "?": no zero byte is ever written;
//   RTF: "\", "{", "}" become "\\", "\{", "\}"; other code units "\uN?" (N
//     signed 16-bit, "?" what a reader without Unicode shows);
//   HTML: "<" and "&" become "&lt;" and "&amp;"; other characters "&#N;" (a
//     surrogate pair gives one reference), on a UTF-8 page from U+0080 up;
//   Other: as it stands, other characters "?".
std::string ToNarrowText(std::u16string_view text, const TextForm& form);
// The same, appended to `out`.
void AppendNarrowText(std::string& out, std::u16string_view text, const TextForm& form);

// Whether an RTF document sets a "\ucN" other than "\uc1" anywhere (looked
// for in its bytes: a false alarm costs only the longer form).
bool SetsOtherUnicodeSkip(std::string_view document);

// A bookmark name as bytes, or nothing when it holds a code unit outside
// U+0001..U+00FF (such a name matches no bookmark).
std::optional<std::string> ToNarrowName(std::u16string_view name);

}  // namespace rendalix::document
