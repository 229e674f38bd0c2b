#pragma once
// The bookmark groups of an RTF document for a set of names, found in one
// pass over the document, and searches against them that give what
// FindRtfBookmark would give on the document as replacements left it.
//
// Why the groups of the unedited document are enough: a name without "{"
// and "}" matches only a group whose bytes between its "{" and "}" hold no
// brace. Every replaced range starts right after the "}" of a start group and
// ends at the "{" of an end group, so each edge of a replacement has a "}"
// before it or a "{" after it, and no such group can reach across one. A
// group inside inserted content needs "\bkmkstart" or "\bkmkend" there; such
// content is reported by MayHoldMarkers and the caller then builds a new
// index over the edited text. Whatever this reasoning misses is caught by the
// checks that every marker used is intact: the search then says Undecided.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "document/bookmark_search.h"
#include "document/edited_text.h"

namespace rendalix::document {

class RtfBookmarkIndex {
  public:
    // Whether the index can search for the name: not when it holds "{" or
    // "}", whose groups may reach across the edges of a replacement.
    static bool CanSearch(std::string_view name);
    // Whether inserted content may form bookmark groups of its own.
    static bool MayHoldMarkers(std::string_view content);

    // Indexes the groups of every name that CanSearch accepts; the index of
    // a name in `names` is its number in Find.
    RtfBookmarkIndex(std::string_view text, const std::vector<std::string>& names);

    // The first start group of the name that the replacements left, and the
    // first end group of the name after it, in the edited text.
    BookmarkSearch Find(std::size_t name, const EditedText& text) const;

  private:
    struct Group {
        std::size_t open;  // offset of the "{"
        std::size_t end;   // offset just after the "}"
    };
    void AddGroup(std::string_view text, std::size_t open, bool isStart, std::string_view nameCore,
                  const std::vector<std::string>& names);

    std::vector<std::vector<Group>> startGroups_;  // per name, by offset
    std::vector<std::vector<Group>> endGroups_;    // per name, by offset
};

}  // namespace rendalix::document
