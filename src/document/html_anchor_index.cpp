#include "document/html_anchor_index.h"

#include <algorithm>
#include <cstring>
#include <iterator>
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

HtmlAnchorIndex::HtmlAnchorIndex(std::string_view text, const std::vector<std::string>& tagNames,
                                 const std::vector<HtmlTextRange>& markupFree,
                                 std::vector<std::size_t>* others)
    : size_(text.size()) {
    std::unordered_map<std::string_view, std::size_t> byName;
    for (std::size_t i = 0; i < tagNames.size(); ++i) {
        if (CanSearch(tagNames[i])) byName.emplace(tagNames[i], i);
    }
    if (byName.empty() && others == nullptr) return;

    closingTags_ = Occurrences(text, kHtmlAnchorClosing, 0);
    std::size_t nextRange = 0;
    std::erase_if(closingTags_,
                  [&](std::size_t at) { return InMarkupFreeRange(markupFree, at, nextRange); });
    nextRange = 0;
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
        if (name == byName.end()) {
            if (others != nullptr) others->push_back(offset);
            continue;
        }
        if (InMarkupFreeRange(markupFree, offset, nextRange)) continue;
        const AnchorOpeningCheck check = CheckAnchorOpening(text, offset);
        tags_.push_back(
            SearchTag{name->second, offset, nextGreater + 1, check.checkedFrom, check.passes});
    }
    GroupMarkersByName(tags_);
}

std::optional<FoundBookmark> HtmlAnchorIndex::Find(
    std::size_t tagName, const std::map<std::size_t, std::size_t>& taken) const {
    const auto isTaken = [&](std::size_t offset) {
        const auto after = taken.upper_bound(offset);
        return after != taken.begin() && offset < std::prev(after)->second;
    };
    const std::span<const SearchTag> tags = MarkersOfName(tags_, tagName);
    // Only the first search tag is tried; one that doesn't stand in an
    // anchor start tag but inside a content already taken is gone by then.
    auto first = tags.begin();
    if (first != tags.end() && !first->inAnchor) {
        first = std::find_if(tags.begin(), tags.end(),
                             [&](const SearchTag& t) { return !isTaken(t.offset); });
    }
    if (first == tags.end() || !first->inAnchor) return std::nullopt;
    const SearchTag& tag = *first;
    const std::size_t c =
        FirstMarkerFrom(closingTags_, tag.end, [](std::size_t offset) { return offset; });
    if (c == closingTags_.size()) return FoundBookmark{tag.checkedFrom, tag.end, size_, size_};
    const std::size_t closing = closingTags_[c];
    return FoundBookmark{tag.checkedFrom, tag.end, closing, closing + kHtmlAnchorClosing.size()};
}

}  // namespace rendalix::document
