#pragma once
// Finds the content of a named anchor in the bytes of an HTML document: the
// bytes between '<a name="NAME">' (NAME upper-cased) and the next "</a>".
#include <cstddef>
#include <string_view>

namespace rendalix::document {

bool FindHtmlAnchor(std::string_view document, std::string_view name, std::size_t& contentStart,
                    std::size_t& contentEnd);

}  // namespace rendalix::document
