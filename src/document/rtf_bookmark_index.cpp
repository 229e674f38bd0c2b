#include "document/rtf_bookmark_index.h"

#include <unordered_map>

#include "document/rtf_bookmark_scanner.h"

namespace rendalix::document {

namespace {

std::string_view WithoutTrailingBlanks(std::string_view text) {
    while (!text.empty() && IsRtfBlank(text.back())) text.remove_suffix(1);
    return text;
}

// "{", "\*", a bookmark keyword and the blanks around them: the part of a
// group that comes before its name.
struct GroupHead {
    bool matched = false;
    bool isStart = false;
    std::size_t nameStart = 0;
};

GroupHead ReadGroupHead(std::string_view text, std::size_t open) {
    std::size_t p = SkipRtfBlanks(text, open + 1);
    if (!BytesAt(text, p, kRtfDestinationMark)) return {};
    p = SkipRtfBlanks(text, p + kRtfDestinationMark.size());
    if (BytesAt(text, p, kRtfStartKeyword)) {
        return {true, true, SkipRtfBlanks(text, p + kRtfStartKeyword.size())};
    }
    if (BytesAt(text, p, kRtfEndKeyword)) {
        return {true, false, SkipRtfBlanks(text, p + kRtfEndKeyword.size())};
    }
    return {};
}

// The offset of the first "{" or "}" at or after `offset`, or npos.
std::size_t NextBrace(std::string_view text, std::size_t offset) {
    for (; offset < text.size(); ++offset) {
        if (text[offset] == '{' || text[offset] == '}') return offset;
    }
    return std::string_view::npos;
}

// A brace-free name stands between the keyword and the first "}" after it,
// maybe followed by blanks: so the name without its trailing blanks (its
// core) is that stretch without its trailing blanks.
using NamesByCore = std::unordered_map<std::string_view, std::vector<std::size_t>>;

NamesByCore SearchableNamesByCore(const std::vector<std::string>& names) {
    NamesByCore byCore;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (RtfBookmarkIndex::CanSearch(names[i])) {
            byCore[WithoutTrailingBlanks(names[i])].push_back(i);
        }
    }
    return byCore;
}

}  // namespace

bool RtfBookmarkIndex::CanSearch(std::string_view name) {
    return name.find_first_of("{}") == std::string_view::npos;
}

RtfBookmarkIndex::RtfBookmarkIndex(std::string_view text, const RtfBraces& braces,
                                   const std::vector<std::string>& names,
                                   std::vector<std::size_t>* others,
                                   std::vector<BookmarkLikeGroup>* nameHolding) {
    const NamesByCore byCore = SearchableNamesByCore(names);
    if (byCore.empty() && others == nullptr && nameHolding == nullptr) return;

    for (std::size_t open = text.find('{'); open != std::string_view::npos;
         open = text.find('{', open + 1)) {
        const GroupHead head = ReadGroupHead(text, open);
        if (!head.matched) continue;
        const std::size_t brace = NextBrace(text, head.nameStart);
        if (brace == std::string_view::npos || text[brace] == '{' || !braces.IsGroupBrace(brace)) {
            // The search goes on after a group that holds a name.
            if (const auto group = NameHoldingGroupAt(text, braces, open)) {
                if (nameHolding != nullptr) nameHolding->push_back(*group);
                open = group->end - 1;
                continue;
            }
            if (brace == std::string_view::npos || text[brace] == '{') continue;
        }
        const std::string_view core =
            WithoutTrailingBlanks(text.substr(head.nameStart, brace - head.nameStart));
        const auto candidates = byCore.find(core);
        if (candidates == byCore.end()) {
            if (others != nullptr && head.isStart) others->push_back(open);
            continue;
        }
        for (std::size_t name : candidates->second) {
            std::size_t groupEnd = 0;
            const std::string_view keyword = head.isStart ? kRtfStartKeyword : kRtfEndKeyword;
            // The name's own trailing blanks must be the document's, and the
            // group's "}" must not be the document's last byte.
            if (!MatchBookmarkGroup(text, open, keyword, names[name], groupEnd)) continue;
            auto& groups = head.isStart ? startGroups_ : endGroups_;
            groups.push_back(Group{name, open, groupEnd});
        }
    }
    GroupMarkersByName(startGroups_);
    GroupMarkersByName(endGroups_);
}

std::optional<FoundBookmark> RtfBookmarkIndex::Find(std::size_t name) const {
    const std::span<const Group> starts = MarkersOfName(startGroups_, name);
    // No end group after the first start group: a later start group can't
    // have one either, so the bookmark is not found.
    if (starts.empty()) return std::nullopt;
    const Group& start = starts.front();
    const std::span<const Group> ends = MarkersOfName(endGroups_, name);
    const std::size_t e = FirstMarkerFrom(ends, start.end, [](const Group& g) { return g.offset; });
    if (e == ends.size()) return std::nullopt;
    // Of start groups repeated before that end group, readers pair the last
    // one with it; the earlier ones stay where they are.
    const std::size_t s =
        FirstMarkerFrom(starts, ends[e].offset, [](const Group& g) { return g.offset; }) - 1;
    return FoundBookmark{starts[s].offset, starts[s].end, ends[e].offset, ends[e].end};
}

}  // namespace rendalix::document
