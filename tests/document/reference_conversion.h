#pragma once
// The plain way to convert a document, written straight from the rules and
// sharing no code with the converter, kept as the measure for it: every map
// entry rescans the whole document from its first byte, and every
// replacement and the block insertion edit one string in place. Nothing
// inserted is escaped.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "description/description_analysis.h"
#include "document/narrow_text.h"

namespace rendalix::document::reference {

// The first start group "{", "\*", "\bkmkstart", name, "}" (spaces, CR and LF
// allowed between the parts) and the first end group of the name after it;
// the content lies between them. A group whose "}" is the last byte doesn't
// count.
bool FindRtfBookmark(std::string_view document, std::string_view name, std::size_t& contentStart,
                     std::size_t& contentEnd);
// The first 'name="NAME">' (NAME with a to z upper-cased), if '<a' and bytes
// up to 0x20 stand before it; the content runs to the next "</a>" or the end.
bool FindHtmlAnchor(std::string_view document, std::string_view name, std::size_t& contentStart,
                    std::size_t& contentEnd);

// One byte per code unit U+0001..U+00FF; otherwise RTF "\uN?" per code unit
// (N signed), HTML "&#N;" per code point, Other "?" per character; U+0000
// gives "?".
std::string NarrowText(std::u16string_view text, DocumentKind kind);
// Nothing when a code unit lies outside U+0001..U+00FF.
std::optional<std::string> NarrowName(std::u16string_view name);
// "[" + every line followed by ";" + "]", as bytes, not escaped.
std::string RawContent(const std::vector<std::u16string_view>& lines, DocumentKind kind);

void FillBookmarksByRescanning(std::string& document, DocumentKind kind,
                               const description::BookmarkSectionMap& map);

// RTF: before the last "}" (at the end when there is none); HTML: before the
// first "</body>" (at the end when there is none); Other: the bare text
// before the first byte.
void InsertGeneralProperties(std::string& document, DocumentKind kind,
                             std::u16string_view generalProperties);

std::string ConvertDocumentText(std::string document, DocumentKind kind,
                                const description::BookmarkSectionMap& map,
                                std::u16string_view generalProperties);

}  // namespace rendalix::document::reference
