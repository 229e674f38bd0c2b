#pragma once
// The anchor start tags and "</a>" tags of an HTML document for a set of
// names, found in one pass over the document, and searches against them that
// give what FindHtmlAnchor gives on that document, except that a tag that
// readers don't see as one (in a comment, a script, ...) is passed over.
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "document/bookmark_search.h"
#include "document/html_markup.h"

namespace rendalix::document {

class HtmlAnchorIndex {
  public:
    // The name as the search tag holds it: a to z upper-cased.
    static std::string TagName(std::string_view name);
    // Whether the index can search for a tag name: not when it holds "<" or
    // ">", whose search tags may overlap other tags.
    static bool CanSearch(std::string_view tagName);

    // Indexes the search tags of every tag name that CanSearch accepts; the
    // index of a tag name in `tagNames` is its number in Find. Search tags and
    // "</a>" inside the stretches where readers see no markup (comments,
    // script, ...: `markupFree`) are no markup and are left out. `others`,
    // when given, gets the offset of every 'name="' attribute that holds
    // none of the tag names, in document order (DocumentBookmarkNames and its
    // kin tell which of these are anchors).
    HtmlAnchorIndex(std::string_view text, const std::vector<std::string>& tagNames,
                    const std::vector<HtmlTextRange>& markupFree,
                    std::vector<std::size_t>* others = nullptr);

    // The first search tag of the name, if it stands in an anchor start tag,
    // and the first "</a>" after it (or the end). A first search tag outside
    // any anchor start tag but inside the contents already taken (start ->
    // end, the contents of anchors found before, which their new contents
    // replace) is passed over, as a search after those replacements would.
    std::optional<FoundBookmark> Find(std::size_t tagName,
                                      const std::map<std::size_t, std::size_t>& taken) const;

  private:
    struct SearchTag {
        std::size_t name;         // the number of its tag name
        std::size_t offset;       // of its 'name="'
        std::size_t end;          // just after its '">'
        std::size_t checkedFrom;  // the first byte the anchor check looks at
        bool inAnchor;            // '<a' and HTML blanks only before it
    };

    std::vector<SearchTag> tags_;  // by tag name, then offset
    std::size_t size_;
    std::vector<std::size_t> closingTags_;  // offsets of every "</a>"
};

}  // namespace rendalix::document
