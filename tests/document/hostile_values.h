#pragma once
// Hostile descriptions for the document-conversion fuzz target: documents of
// the kinds that real templates are (bookmarks across groups, repeated
// starts in a table of contents, fields, footnotes, headers; anchors next to
// comments, scripts, text-only elements, UTF-8 and code-page pages), and
// values built from pieces that could change a document outside a bookmark
// if read as markup (RTF control words of every kind with and without
// parameters, control symbols, "\*", marker groups, braces, "\bin", "\'",
// "\u"; start and end tags of every HTML element, comments, CDATA, quotes,
// references, "</body>", "<meta charset>"; characters from U+0080 up).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "description/description_analysis.h"
#include "document/narrow_text.h"
#include "support/owned_sections.h"

namespace rendalix::fuzz {

struct HostileCase {
    document::DocumentKind kind;
    std::string document;
    testing::OwnedSections sections;
    std::u16string generalProperties;
};

// Input: one byte choosing the document, then bytes choosing, for the
// general properties text and for each bookmark name of the document, how
// many lines and which pieces they hold.
HostileCase HostileCaseFrom(document::DocumentKind kind, std::string_view input);

// The same for a document of the caller's and the names of its bookmarks:
// the bytes choose the lines only.
HostileCase HostileCaseFor(document::DocumentKind kind, std::string document,
                           const std::vector<std::u16string>& names, std::string_view input);

}  // namespace rendalix::fuzz
