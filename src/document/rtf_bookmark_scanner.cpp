#include "document/rtf_bookmark_scanner.h"

namespace rendalix::document {

namespace {

// The offset of the next "{" at or after `offset`, or npos.
std::size_t NextOpenBrace(std::string_view document, std::size_t offset) {
    return document.find('{', offset);
}

// The first end group of the name whose "{" lies at or after `from`, or npos.
std::size_t FindEndGroup(std::string_view document, std::string_view name, std::size_t from) {
    for (std::size_t j = NextOpenBrace(document, from); j != std::string_view::npos;
         j = NextOpenBrace(document, j + 1)) {
        std::size_t groupEnd = 0;
        if (MatchBookmarkGroup(document, j, kRtfEndKeyword, name, groupEnd)) return j;
    }
    return std::string_view::npos;
}

}  // namespace

std::size_t SkipRtfBlanks(std::string_view document, std::size_t offset) {
    while (offset < document.size() && IsRtfBlank(document[offset])) ++offset;
    return offset;
}

bool MatchBookmarkGroup(std::string_view document, std::size_t openBrace, std::string_view keyword,
                        std::string_view name, std::size_t& groupEnd) {
    if (openBrace >= document.size() || document[openBrace] != '{') return false;

    std::size_t p = SkipRtfBlanks(document, openBrace + 1);
    if (p >= document.size() || !BytesAt(document, p, kRtfDestinationMark)) return false;

    p = SkipRtfBlanks(document, p + kRtfDestinationMark.size());
    if (p >= document.size() || !BytesAt(document, p, keyword)) return false;

    p = SkipRtfBlanks(document, p + keyword.size());
    if (p >= document.size() || !BytesAt(document, p, name)) return false;

    p = SkipRtfBlanks(document, p + name.size());
    if (p >= document.size() || document[p] != '}') return false;

    // A "}" that is the document's last byte does not close a bookmark group.
    if (p + 1 >= document.size()) return false;
    groupEnd = p + 1;
    return true;
}

std::optional<BookmarkLikeGroup> BookmarkLikeGroupAt(std::string_view document,
                                                     const RtfBraces& braces, std::size_t open) {
    std::size_t p = SkipRtfBlanks(document, open + 1);
    if (!BytesAt(document, p, kRtfDestinationMark)) return std::nullopt;
    p = SkipRtfBlanks(document, p + kRtfDestinationMark.size());
    if (!BytesAt(document, p, kRtfStartKeyword) && !BytesAt(document, p, kRtfEndKeyword)) {
        return std::nullopt;
    }
    if (!braces.IsGroupBrace(open)) return std::nullopt;
    // The usual group, its own "}" first, is done without tokenizing.
    const std::size_t brace = document.find_first_of("{}", p);
    if (brace != std::string_view::npos && document[brace] == '}' && braces.IsGroupBrace(brace)) {
        return BookmarkLikeGroup{open, brace + 1, true, false};
    }
    std::size_t depth = 0;
    bool holdsGroup = false;
    for (p = open; p < document.size();) {
        const RtfToken token = RtfTokenAt(document, p);
        if (token.kind == RtfTokenKind::Open) {
            if (depth++ > 0) holdsGroup = true;
        } else if (token.kind == RtfTokenKind::Close && --depth == 0) {
            return BookmarkLikeGroup{open, token.end, true, holdsGroup};
        }
        p = token.end;
    }
    return BookmarkLikeGroup{open, document.size(), false, holdsGroup};
}

std::optional<BookmarkLikeGroup> NameHoldingGroupAt(std::string_view document,
                                                    const RtfBraces& braces, std::size_t open) {
    const auto group = BookmarkLikeGroupAt(document, braces, open);
    if (group && group->HoldsName()) return group;
    return std::nullopt;
}

bool FindRtfBookmark(std::string_view document, std::string_view name, std::size_t& contentStart,
                     std::size_t& contentEnd) {
    if (document.empty()) return false;

    for (std::size_t i = NextOpenBrace(document, contentStart); i != std::string_view::npos;
         i = NextOpenBrace(document, i + 1)) {
        std::size_t afterStart = 0;
        if (!MatchBookmarkGroup(document, i, kRtfStartKeyword, name, afterStart)) continue;
        const std::size_t end = FindEndGroup(document, name, afterStart);
        if (end == std::string_view::npos) {
            // A later start group ends later (one can't lie inside another:
            // its name would have to repeat within itself and end in
            // blanks), so its look for an end group would fail as well.
            return false;
        }
        contentStart = afterStart;
        contentEnd = end;
        return true;
    }
    return false;
}

}  // namespace rendalix::document
