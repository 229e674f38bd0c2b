#pragma once
// Reading the bookmarks of a new-form template (a converted RTF or HTML
// document) as the conversion's own scanners see them, and their contents
// as text, with what the conversion escaped turned back.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "document/html_markup.h"
#include "document/narrow_text.h"
#include "document/rtf_tokens.h"

namespace rendalix::document {

// The names of the bookmarks (RTF: start groups that are real groups) or
// anchors (HTML: '<a name="...">' start tags that readers see as markup) of a
// document, each once, in the order they first stand there. HTML names are
// given as written.
std::vector<std::string> DocumentBookmarkNames(std::string_view document, DocumentKind kind);
// The same for a caller that has indexed the document (RtfBookmarkIndex,
// HtmlAnchorIndex) and knows its braces (RTF) or where readers see no markup
// in it (HTML): of the candidates that the index gives (RTF: the "{" of
// groups that read as start groups; HTML: the 'name="' attributes), those
// that are bookmarks, as views into the document.
std::vector<std::string_view> RtfBookmarkNames(std::string_view document, const RtfBraces& braces,
                                               const std::vector<std::size_t>& opens);
std::vector<std::string_view> HtmlAnchorNames(std::string_view document,
                                              const std::vector<HtmlTextRange>& markupFree,
                                              const std::vector<std::size_t>& offsets);

// For each name, the content of the bookmark that the conversion would fill
// for it, or nothing when the document holds no such bookmark. RTF: as the
// bookmark index pairs the groups, real groups only. HTML: the first anchor
// start tag of the name upper-cased that readers see as one (a search tag
// standing as text, as in a filled content, is passed over), to the next
// "</a>" that readers see.
std::vector<std::optional<std::string_view>> FindBookmarkContents(
    std::string_view document, DocumentKind kind, const std::vector<std::string>& names);

// The content of the last bookmark of that name: the GENERAL_PROPERTIES block
// goes after the bookmarks a template already had.
std::optional<std::string_view> FindLastBookmarkContent(std::string_view document,
                                                        DocumentKind kind, std::string_view name);

// A bookmark content as text. RTF: "\\", "\{", "\}" become the character
// they escape, "\'hh" the byte hh and "\uN" (with its one fallback
// character) the code unit N; every other byte stands for itself (ISO
// 8859-1), other control words included, as the conversion inserts them
// raw. HTML: "&#N;", "&#xH;" and the entities lt, gt, amp, quot, apos and
// nbsp become their character; on a UTF-8 page other bytes are read as
// UTF-8 (a byte outside a valid sequence stands for itself).
std::u16string DecodedBookmarkContent(std::string_view content, DocumentKind kind,
                                      bool utf8Page = false);

}  // namespace rendalix::document
