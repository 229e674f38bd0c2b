#include "document/html_anchor_scanner.h"

#include <string>

namespace rendalix::document {

namespace {

constexpr std::string_view kAnchorOpening = "<a";
constexpr std::string_view kAnchorClosing = "</a>";

bool IsHtmlBlank(char byte) {
    return static_cast<unsigned char>(byte) <= 0x20;
}

char UpperCaseAsciiLetter(char byte) {
    return byte >= 'a' && byte <= 'z' ? static_cast<char>(byte - 'a' + 'A') : byte;
}

// 'name="NAME">' with the name's a to z upper-cased; the document is not, so
// only names written in upper case there are found.
std::string SearchTag(std::string_view name) {
    std::string tag = "name=\"";
    for (char byte : name) tag += UpperCaseAsciiLetter(byte);
    tag += "\">";
    return tag;
}

// Whether the tag found at `tagOffset` stands in an anchor start tag: "<a"
// followed by nothing but HTML blanks.
bool FollowsAnchorOpening(std::string_view document, std::size_t tagOffset) {
    std::size_t r = tagOffset;
    while (r > 0 && IsHtmlBlank(document[r - 1])) --r;
    if (r == 0) return false;  // nothing but blanks before the tag
    const std::size_t lastNonBlank = r - 1;
    return lastNonBlank >= 1 &&
           document.substr(lastNonBlank - 1, kAnchorOpening.size()) == kAnchorOpening;
}

}  // namespace

bool FindHtmlAnchor(std::string_view document, std::string_view name, std::size_t& contentStart,
                    std::size_t& contentEnd) {
    if (document.empty()) return false;

    const std::string tag = SearchTag(name);
    // Only the first occurrence of the tag is tried.
    const std::size_t tagOffset = document.find(tag);
    if (tagOffset == std::string_view::npos || tagOffset == 0) return false;
    if (!FollowsAnchorOpening(document, tagOffset)) return false;

    const std::size_t closing = document.find(kAnchorClosing, tagOffset);
    contentEnd = closing == std::string_view::npos ? document.size() : closing;
    contentStart = tagOffset + tag.size();
    return true;
}

}  // namespace rendalix::document
