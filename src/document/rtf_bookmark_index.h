#pragma once
// The bookmark groups of an RTF document for a set of names, found in one
// pass over the document, and searches against them that give what
// FindRtfBookmark gives on that document, but for repeated start groups and
// groups inside a group that holds a marker's name (NameHoldingGroupAt).
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "document/bookmark_search.h"
#include "document/rtf_bookmark_scanner.h"
#include "document/rtf_tokens.h"

namespace rendalix::document {

class RtfBookmarkIndex {
  public:
    // Whether the index can search for the name: not when it holds "{" or
    // "}" (RTF writes braces in names as "\{" and "\}", so such a group is
    // no bookmark for RTF readers).
    static bool CanSearch(std::string_view name);

    // Indexes the groups of every name that CanSearch accepts; the index of
    // a name in `names` is its number in Find. `braces` are the text's.
    // `others`, when given, gets the offset of the "{" of every group that
    // reads as a start group of a name that none of them has, in document
    // order (DocumentBookmarkNames and its kin tell which of these are
    // bookmarks). `nameHolding`, when given, gets the groups that start as
    // bookmark groups but hold a name (nothing inside them is indexed), in
    // document order.
    RtfBookmarkIndex(std::string_view text, const RtfBraces& braces,
                     const std::vector<std::string>& names,
                     std::vector<std::size_t>* others = nullptr,
                     std::vector<BookmarkLikeGroup>* nameHolding = nullptr);

    // The first end group of the name after its first start group, and the
    // last start group before that end group: the bookmark as readers pair
    // it (a start group repeated before it, as some writers leave in tables
    // of contents, is not its start).
    std::optional<FoundBookmark> Find(std::size_t name) const;

  private:
    struct Group {
        std::size_t name;    // its number in the names
        std::size_t offset;  // of the "{"
        std::size_t end;     // just after the "}"
    };
    void AddGroup(std::string_view text, std::size_t open, bool isStart, std::string_view nameCore,
                  const std::vector<std::string>& names);

    std::vector<Group> startGroups_;  // by name, then offset
    std::vector<Group> endGroups_;    // by name, then offset
};

}  // namespace rendalix::document
