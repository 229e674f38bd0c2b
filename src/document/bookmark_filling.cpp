#include "document/bookmark_filling.h"

#include <map>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "document/document_conversion.h"
#include "document/html_anchor_filling.h"
#include "document/html_anchor_index.h"
#include "document/html_page_encoding.h"
#include "document/rtf_bookmark_filling.h"
#include "document/rtf_bookmark_index.h"

namespace rendalix::document {

namespace {

// The names to look for (HTML: upper-cased), and for every map entry, in
// map order, the number of its name and its lines.
struct Wanted {
    std::vector<std::string> names;
    std::vector<std::pair<std::size_t, const std::vector<std::u16string_view>*>> entries;
};

Wanted WantedNames(DocumentKind kind, const description::BookmarkSectionMap& map) {
    Wanted wanted;
    std::unordered_map<std::string, std::size_t> numbers;
    for (const auto& [key, lines] : map) {
        const std::optional<std::string> name = ToNarrowName(key);
        if (!name) continue;
        std::string searchName =
            kind == DocumentKind::Html ? HtmlAnchorIndex::TagName(*name) : *name;
        const bool searchable = kind == DocumentKind::Html
                                    ? HtmlAnchorIndex::CanSearch(searchName)
                                    : RtfBookmarkIndex::CanSearch(searchName);
        if (!searchable) continue;
        const auto [number, added] = numbers.try_emplace(searchName, wanted.names.size());
        if (added) wanted.names.push_back(std::move(searchName));
        wanted.entries.emplace_back(number->second, &lines);
    }
    return wanted;
}

// A bookmark found again, by a later entry (HTML keys that differ in the case
// of a to z, RTF names that differ in trailing blanks), gets that entry's
// content.
void AddFound(std::vector<BookmarkToFill>& found,
              std::unordered_map<std::size_t, std::size_t>& byStart, const FoundBookmark& at,
              std::string content) {
    const auto [earlier, added] = byStart.try_emplace(at.markerStart, found.size());
    if (added) {
        found.push_back(BookmarkToFill{at, std::move(content)});
    } else {
        found[earlier->second] = BookmarkToFill{at, std::move(content)};
    }
}

std::vector<BookmarkToFill> FoundRtfBookmarks(std::string_view document, const Wanted& wanted) {
    const RtfBookmarkIndex index(document, wanted.names);
    std::vector<BookmarkToFill> found;
    found.reserve(wanted.names.size());
    std::unordered_map<std::size_t, std::size_t> byStart;
    for (const auto& [name, lines] : wanted.entries) {
        const std::optional<FoundBookmark> at = index.Find(name);
        if (at) AddFound(found, byStart, *at, BookmarkContent(*lines, DocumentKind::Rtf));
    }
    return found;
}

// Anchors are searched in map order, each as a search of the document that
// the ones found before it left would find it.
std::vector<BookmarkToFill> FoundHtmlAnchors(std::string_view document, const Wanted& wanted,
                                             const FilledBookmarks& page) {
    const HtmlAnchorIndex index(document, wanted.names, page.markupFree);
    std::vector<BookmarkToFill> found;
    found.reserve(wanted.names.size());
    std::unordered_map<std::size_t, std::size_t> byStart;
    std::map<std::size_t, std::size_t> taken;
    for (const auto& [name, lines] : wanted.entries) {
        const std::optional<FoundBookmark> at = index.Find(name, taken);
        if (!at) continue;
        AddFound(found, byStart, *at, BookmarkContent(*lines, DocumentKind::Html, page.utf8Page));
        if (at->contentEnd > at->contentStart) taken.emplace(at->contentStart, at->contentEnd);
    }
    return found;
}

}  // namespace

FilledBookmarks FillBookmarkContents(std::string_view document, DocumentKind kind,
                                     const description::BookmarkSectionMap& map) {
    FilledBookmarks filled{EditedText::Borrowing(document), false, std::nullopt, false, {}};
    if (kind == DocumentKind::Other) return filled;
    if (kind == DocumentKind::Html) {
        filled.utf8Page = DeclaresUtf8(document);
        filled.markupFree = HtmlMarkupFreeRanges(document);
    }
    // The names are dropped before the edits are made: with thousands of
    // bookmarks, each of these lists takes megabytes.
    std::vector<BookmarkToFill> found;
    {
        const Wanted wanted = WantedNames(kind, map);
        if (wanted.names.empty()) return filled;
        found = kind == DocumentKind::Rtf ? FoundRtfBookmarks(document, wanted)
                                          : FoundHtmlAnchors(document, wanted, filled);
    }

    std::vector<DocumentEdit> edits;
    if (kind == DocumentKind::Rtf) {
        filled.rtfBraces.emplace(document);
        edits = FillRtfBookmarks(document, *filled.rtfBraces, std::move(found));
    } else {
        HtmlFilling html = FillHtmlAnchors(document, std::move(found), filled.markupFree);
        edits = std::move(html.edits);
        filled.endsInOpenAnchor = html.endsInOpenAnchor;
    }
    for (DocumentEdit& edit : edits) {
        filled.text.Replace(edit.start, edit.end, std::move(edit.replacement));
    }
    return filled;
}

}  // namespace rendalix::document
