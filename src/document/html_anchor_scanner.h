#pragma once
// Finds the content of a named anchor in the bytes of an HTML document: the
// bytes between '<a name="NAME">' (NAME upper-cased) and the next "</a>".
#include <cstddef>
#include <string>
#include <string_view>

namespace rendalix::document {

// '<a', then HTML blanks, then the search tag 'name="NAME">'; the content
// runs to the next "</a>".
inline constexpr std::string_view kHtmlAnchorOpening = "<a";
inline constexpr std::string_view kHtmlNameAttribute = "name=\"";
inline constexpr std::string_view kHtmlAnchorClosing = "</a>";

// The name as the search tag holds it: a to z upper-cased (the document is
// not, so only names written in upper case there are found).
std::string AnchorTagName(std::string_view name);

// Whether the search tag at `tagOffset` stands in an anchor start tag: going
// back over HTML blanks (bytes up to 0x20), the last other byte must be the
// "a" of "<a". `checkedFrom` is the first byte the check looked at; a tag at
// the first byte, or after blanks only, fails.
struct AnchorOpeningCheck {
    std::size_t checkedFrom;
    bool passes;
};
AnchorOpeningCheck CheckAnchorOpening(std::string_view document, std::size_t tagOffset);

bool FindHtmlAnchor(std::string_view document, std::string_view name, std::size_t& contentStart,
                    std::size_t& contentEnd);

}  // namespace rendalix::document
