#pragma once
// What a converted document must keep, checked from the outside with a
// tokenizer and scanners of its own:
//   P1 structure: a balanced RTF document stays balanced, and the depth at
//      its end stays what it was;
//   P2 markers: every bookmark group (RTF) or '<a name=' start tag (HTML) of
//      the template document is still in the result, and GENERAL_PROPERTIES
//      is added;
//   P3 contents: every bookmark that a map entry names and that the scanner
//      finds in the template document stands in the result as its start
//      marker, its new content and its end marker, next to each other;
//   P5 the new content is "[" + lines + "]" written as text: RTF "\\", "\{",
//      "\}", HTML "&lt;", "&amp;".
// Bookmarks whose markers readers don't see as such (RTF: a name with a
// brace, a group brace escaped or inside "\bin" data; HTML: a name with "<"
// or ">") are outside P3.
#include <string>
#include <string_view>
#include <vector>

#include "description/description_analysis.h"
#include "document/narrow_text.h"

namespace rendalix::document::properties {

// Inserted text as a word processor writes typed text: RTF "\\", "\{", "\}"
// and "\uN?" (in a group of its own with "\uc1" when the document sets
// another count); HTML "&lt;", "&amp;" and "&#N;" (on a UTF-8 page from
// U+0080 up); U+0000 as "?".
std::string WrittenText(std::u16string_view text, DocumentKind kind, bool utf8Page = false,
                        bool unicodeInOwnGroup = false);

// Whether an RTF document's groups are balanced: the depth never drops below
// zero and ends at zero.
bool IsBalancedRtf(std::string_view document);

// The violations of P1 to P3 and P5 by `result`, converted from `document`
// with the map and the general properties text; empty when it keeps them all.
std::vector<std::string> Violations(std::string_view document, DocumentKind kind,
                                    const description::BookmarkSectionMap& map,
                                    std::u16string_view generalProperties, std::string_view result);

// Whether the plain conversion may be compared byte for byte: every
// bookmark that the map names and the document holds is one readers see, no
// inserted text needs escaping, and `plainResult` keeps P1 to P3.
bool PlainResultIsSound(std::string_view document, DocumentKind kind,
                        const description::BookmarkSectionMap& map,
                        std::u16string_view generalProperties, std::string_view plainResult);

}  // namespace rendalix::document::properties
