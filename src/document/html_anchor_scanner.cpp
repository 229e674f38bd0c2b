/*
 * Cuts a named anchor's content out of the raw bytes without parsing the page: it builds the
 * search tag, finds where that first stands and looks back for the "<a" before it. The look back
 * is a function of its own, so a caller that has found a search tag another way can apply the same
 * rule. For the name "toc" only name="TOC"> matches.
 */
#include "document/html_anchor_scanner.h"

#include <string>

namespace rendalix::document {

namespace {

bool IsHtmlBlank(char byte) {
    return static_cast<unsigned char>(byte) <= 0x20;
}

// 'name="NAME">' for the name as the search tag holds it.
std::string SearchTag(std::string_view name) {
    std::string tag(kHtmlNameAttribute);
    tag += AnchorTagName(name);
    tag += "\">";
    return tag;
}

}  // namespace

std::string AnchorTagName(std::string_view name) {
    std::string upper(name);
    for (char& byte : upper) {
        if (byte >= 'a' && byte <= 'z') byte = static_cast<char>(byte - 'a' + 'A');
    }
    return upper;
}

AnchorOpeningCheck CheckAnchorOpening(std::string_view document, std::size_t tagOffset) {
    std::size_t r = tagOffset;
    while (r > 0 && IsHtmlBlank(document[r - 1])) --r;
    // Too few bytes are left for "<a", and r - 2 would wrap around.
    if (r < 2) return {0, false};
    const std::size_t opening = r - 2;
    return {opening, document.substr(opening, kHtmlAnchorOpening.size()) == kHtmlAnchorOpening};
}

bool FindHtmlAnchor(std::string_view document, std::string_view name, std::size_t& contentStart,
                    std::size_t& contentEnd) {
    if (document.empty()) return false;

    const std::string tag = SearchTag(name);
    // Only the first occurrence of the tag is tried.
    const std::size_t tagOffset = document.find(tag);
    if (tagOffset == std::string_view::npos || tagOffset == 0) return false;
    if (!CheckAnchorOpening(document, tagOffset).passes) return false;

    // With no "</a>" the content runs to the document's end.
    const std::size_t closing = document.find(kHtmlAnchorClosing, tagOffset);
    contentEnd = closing == std::string_view::npos ? document.size() : closing;
    contentStart = tagOffset + tag.size();
    return true;
}

}  // namespace rendalix::document
