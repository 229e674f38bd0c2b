#pragma once
// Filling RTF bookmarks without breaking the document's group structure.
//
// A bookmark's content may hold braces whose partners lie outside it (word
// processors put bookmarks across paragraph and formatting groups) and the
// groups of other bookmarks (bookmarks nest and overlap). Replacing the
// content would delete them. So bookmarks whose contents overlap are filled
// together, as one cluster, and of the bytes they replace these are kept:
// - every bookmark group (start or end, of any name) inside the contents; an
//   end group whose start group lies before the cluster goes before it, the
//   others after it, each in document order (a group that holds a marker's
//   name, NameHoldingGroupAt, is none: it goes with the content, whole);
// - the braces inside the contents whose partners lie outside the cluster,
//   when they are not as many "}" as "{" (as many of each leave the depth of
//   the text after them unchanged, so they go with the content, as before):
//   the "}" before the cluster, the "{" after it.
// Each filled bookmark comes out as its start group, its new content and its
// end group, next to each other, in the order of their start groups.
//
// Only bookmarks whose groups are real groups for RTF readers are filled:
// their braces not escaped and not inside "\bin" data.
#include <cstddef>
#include <string_view>
#include <vector>

#include "document/filled_bookmark.h"
#include "document/rtf_tokens.h"

namespace rendalix::document {

// A bookmark group of any name: "{", "\*", keyword, a name without braces,
// and a "}" that really closes the "{" at `open` (not escaped, not in data),
// ending before `limit`.
struct RtfBookmarkGroup {
    std::size_t open;  // its "{"
    std::size_t end;   // just after its "}"
    bool isStart;
    std::string_view name;  // without trailing blanks
};
bool ReadRtfBookmarkGroup(std::string_view text, std::size_t open, std::size_t limit,
                          RtfBookmarkGroup& group);

// The edits, in document order, that fill the bookmarks. Bookmarks must lie
// in the document as found by the scanner; their order doesn't matter.
// `braces` are the document's. With `moved`, what each cluster kept outside
// its contents is added to it.
std::vector<DocumentEdit> FillRtfBookmarks(std::string_view document, const RtfBraces& braces,
                                           std::vector<BookmarkToFill> bookmarks,
                                           std::vector<MovedOutOfContents>* moved = nullptr);

// Whether the bookmark's groups are real groups to RTF readers (braces not
// escaped, not inside data): only such bookmarks are filled.
bool HasRealRtfGroups(const RtfBraces& braces, const FoundBookmark& at);

}  // namespace rendalix::document
