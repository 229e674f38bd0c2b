#pragma once
// A bookmark to fill and the edits that filling bookmarks makes.
#include <cstddef>
#include <string>
#include <vector>

#include "document/bookmark_search.h"

namespace rendalix::document {

struct BookmarkToFill {
    FoundBookmark at;
    std::string content;    // the new content, already escaped for the document
    std::size_t entry = 0;  // which entry of the caller's list it fills
};

// What the replaced contents of bookmarks filled together held of the
// document's structure and kept outside them: their entries, and the kept
// bytes in the order written.
struct MovedOutOfContents {
    std::vector<std::size_t> entries;
    std::vector<std::string> pieces;
};

// Replaces the bytes [start, end) of the original document.
struct DocumentEdit {
    std::size_t start;
    std::size_t end;
    std::string replacement;
};

}  // namespace rendalix::document
