#include "document/html_anchor_index.h"

#include <cstring>
#include <unordered_map>

#include "document/html_anchor_scanner.h"

namespace rendalix::document {

namespace {

// Every occurrence of a pattern whose bytes don't overlap themselves, found
// by looking for its `rare`-th byte (one that turns up seldom in documents)
// and comparing around it.
std::vector<std::size_t> Occurrences(std::string_view text, std::string_view pattern,
                                     std::size_t rare) {
    std::vector<std::size_t> found;
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    const char* p = begin + rare;
    while (p < end) {
        const void* hit = std::memchr(p, pattern[rare], static_cast<std::size_t>(end - p));
        if (hit == nullptr) break;
        const std::size_t at = static_cast<std::size_t>(static_cast<const char*>(hit) - begin);
        const std::size_t start = at - rare;
        if (text.substr(start).starts_with(pattern)) {
            found.push_back(start);
            p = begin + start + pattern.size() + rare;
        } else {
            p = begin + at + 1;
        }
    }
    return found;
}

}  // namespace

std::string HtmlAnchorIndex::TagName(std::string_view name) {
    return AnchorTagName(name);
}

bool HtmlAnchorIndex::CanSearch(std::string_view tagName) {
    return tagName.find_first_of("<>") == std::string_view::npos;
}

bool HtmlAnchorIndex::MayHoldMarkers(std::string_view content) {
    return content.find(kHtmlNameAttribute) != std::string_view::npos ||
           content.find(kHtmlAnchorClosing) != std::string_view::npos;
}

HtmlAnchorIndex::HtmlAnchorIndex(std::string_view text, const std::vector<std::string>& tagNames)
    : tags_(tagNames.size()), firstUnreplaced_(tagNames.size(), 0) {
    std::unordered_map<std::string_view, std::size_t> byName;
    for (std::size_t i = 0; i < tagNames.size(); ++i) {
        if (CanSearch(tagNames[i])) byName.emplace(tagNames[i], i);
    }
    if (byName.empty()) return;

    closingTags_ = Occurrences(text, kHtmlAnchorClosing, 0);
    // The tag name holds no ">", so the search tag ends at the first ">"
    // after 'name="'; that ">" is looked up once for a run of attributes.
    std::size_t nextGreater = 0;
    for (std::size_t offset :
         Occurrences(text, kHtmlNameAttribute, kHtmlNameAttribute.size() - 2)) {
        const std::size_t valueStart = offset + kHtmlNameAttribute.size();
        if (nextGreater < valueStart) nextGreater = text.find('>', valueStart);
        if (nextGreater == std::string_view::npos) break;
        if (nextGreater == valueStart || text[nextGreater - 1] != '"') continue;
        const auto name = byName.find(text.substr(valueStart, nextGreater - 1 - valueStart));
        if (name == byName.end()) continue;
        const AnchorOpeningCheck check = CheckAnchorOpening(text, offset);
        tags_[name->second].push_back(
            SearchTag{offset, nextGreater + 1, check.checkedFrom, check.passes});
    }
}

BookmarkSearch HtmlAnchorIndex::Find(std::size_t tagName, const EditedText& text) {
    const std::vector<SearchTag>& tags = tags_[tagName];
    const std::size_t first = FirstRemainingMarker(tags, firstUnreplaced_[tagName], text,
                                                   [](const SearchTag& t) { return t.offset; });
    firstUnreplaced_[tagName] = first;
    if (first == tags.size()) return BookmarkSearch::NotFound();
    const SearchTag& tag = tags[first];
    if (!text.IsIntact(tag.checkedFrom, tag.end)) return BookmarkSearch::Undecided();
    // Only the first search tag is tried.
    if (!tag.inAnchor) return BookmarkSearch::NotFound();

    const auto self = [](std::size_t offset) { return offset; };
    const std::size_t c = FirstRemainingMarker(
        closingTags_, FirstMarkerFrom(closingTags_, tag.end, self), text, self);
    if (c == closingTags_.size()) return BookmarkSearch::Found(tag.end, text.Unedited().size());
    const std::size_t closing = closingTags_[c];
    if (!text.IsIntact(closing, closing + kHtmlAnchorClosing.size())) {
        return BookmarkSearch::Undecided();
    }
    return BookmarkSearch::Found(tag.end, closing);
}

}  // namespace rendalix::document
