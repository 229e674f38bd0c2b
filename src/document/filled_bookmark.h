#pragma once
// A bookmark to fill and the edits that filling bookmarks makes.
#include <cstddef>
#include <string>

#include "document/bookmark_search.h"

namespace rendalix::document {

struct BookmarkToFill {
    FoundBookmark at;
    std::string content;  // the new content, already escaped for the document
};

// Replaces the bytes [start, end) of the original document.
struct DocumentEdit {
    std::size_t start;
    std::size_t end;
    std::string replacement;
};

}  // namespace rendalix::document
