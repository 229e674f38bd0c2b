/*
 * Lists a document's bookmark names by searching for a fixed marker text and then checking the
 * markup around each hit, as the same bytes can also stand where no bookmark starts. Hits that
 * fail the check are skipped, and the rest go through one collector that drops repeats. Kinds
 * without bookmarks give an empty list.
 */
#include "document/document_bookmarks.h"

#include <unordered_set>

#include "document/html_anchor_scanner.h"
#include "document/rtf_bookmark_filling.h"
#include "document/rtf_bookmark_scanner.h"

namespace rendalix::document {

namespace {

// The set tells whether a name is new, while the vector keeps the order of first sight, which the
// set would lose.
class UniqueNames {
  public:
    void Add(std::string_view name) {
        if (seen_.insert(name).second) names_.push_back(name);
    }
    // Call it last: the list is moved out, but the set still holds its names.
    std::vector<std::string_view> Take() { return std::move(names_); }

  private:
    std::unordered_set<std::string_view> seen_;
    std::vector<std::string_view> names_;
};

// Looks for the start keyword, then reads the group around it from its "{".
std::vector<std::string_view> RtfBookmarkNames(std::string_view document) {
    UniqueNames names;
    RtfBookmarkGroup group;
    for (std::size_t at = document.find(kRtfStartKeyword); at != std::string_view::npos;
         at = document.find(kRtfStartKeyword, at + 1)) {
        const std::size_t open = document.rfind('{', at);
        if (open == std::string_view::npos) continue;
        // A name that begins at or before the hit means the keyword was not the one that
        // introduces this group's name.
        if (ReadRtfBookmarkGroup(document, open, document.size(), group) && group.isStart &&
            group.name.data() > document.data() + at) {
            names.Add(group.name);
        }
    }
    return names.Take();
}

std::vector<std::string_view> HtmlAnchorNames(std::string_view document,
                                              const std::vector<HtmlTextRange>& markupFree) {
    UniqueNames names;
    std::size_t nextRange = 0;
    for (std::size_t at = document.find(kHtmlNameAttribute); at != std::string_view::npos;
         at = document.find(kHtmlNameAttribute, at + 1)) {
        const std::size_t valueStart = at + kHtmlNameAttribute.size();
        const std::size_t valueEnd = document.find('"', valueStart);
        // With no quote after this point, no later hit can have a closed value either, so the
        // search ends.
        if (valueEnd == std::string_view::npos) break;
        if (InMarkupFreeRange(markupFree, at, nextRange)) continue;
        if (!CheckAnchorOpening(document, at).passes) continue;
        names.Add(document.substr(valueStart, valueEnd - valueStart));
    }
    return names.Take();
}

}  // namespace

std::vector<std::string_view> DocumentBookmarkNames(std::string_view document, DocumentKind kind,
                                                    const std::vector<HtmlTextRange>& markupFree) {
    switch (kind) {
        case DocumentKind::Rtf:
            return RtfBookmarkNames(document);
        case DocumentKind::Html:
            return HtmlAnchorNames(document, markupFree);
        case DocumentKind::Other:
            break;
    }
    return {};
}

}  // namespace rendalix::document
