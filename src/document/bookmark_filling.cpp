#include "document/bookmark_filling.h"

#include <algorithm>
#include <map>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "document/document_conversion.h"
#include "document/html_anchor_filling.h"
#include "document/html_anchor_index.h"
#include "document/html_page_encoding.h"
#include "document/new_form_reading.h"
#include "document/rtf_bookmark_filling.h"
#include "document/rtf_bookmark_index.h"

namespace rendalix::document {

namespace {

struct WantedEntry {
    std::size_t name;  // its number in Wanted::names
    const std::u16string_view* key;
    const std::vector<std::u16string_view>* lines;
};

// The names to look for (HTML: upper-cased), and for every map entry, in
// map order, the number of its name and its lines.
struct Wanted {
    std::vector<std::string> names;
    std::vector<WantedEntry> entries;
    std::vector<const std::u16string_view*> unwritable;  // keys no bookmark name can hold
};

Wanted WantedNames(DocumentKind kind, const description::BookmarkSectionMap& map) {
    Wanted wanted;
    std::unordered_map<std::string, std::size_t> numbers;
    for (const auto& [key, lines] : map) {
        const std::optional<std::string> name = ToNarrowName(key);
        if (!name) {
            wanted.unwritable.push_back(&key);
            continue;
        }
        std::string searchName =
            kind == DocumentKind::Html ? HtmlAnchorIndex::TagName(*name) : *name;
        const bool searchable = kind == DocumentKind::Html
                                    ? HtmlAnchorIndex::CanSearch(searchName)
                                    : RtfBookmarkIndex::CanSearch(searchName);
        if (!searchable) {
            wanted.unwritable.push_back(&key);
            continue;
        }
        const auto [number, added] = numbers.try_emplace(searchName, wanted.names.size());
        if (added) wanted.names.push_back(std::move(searchName));
        wanted.entries.push_back(WantedEntry{number->second, &key, &lines});
    }
    return wanted;
}

// A bookmark found again, by a later entry (HTML keys that differ in the case
// of a to z, RTF names that differ in trailing blanks), gets that entry's
// content.
void AddFound(std::vector<BookmarkToFill>& found,
              std::unordered_map<std::size_t, std::size_t>& byStart, const FoundBookmark& at,
              std::string content, std::size_t entry) {
    const auto [earlier, added] = byStart.try_emplace(at.markerStart, found.size());
    if (added) {
        found.push_back(BookmarkToFill{at, std::move(content), entry});
    } else {
        found[earlier->second] = BookmarkToFill{at, std::move(content), entry};
    }
}

// What a report asks of the search besides the bookmarks: which entries
// found theirs, and where the bookmarks of names that no entry looks for may
// stand (see RtfBookmarkIndex and HtmlAnchorIndex).
struct SearchNotes {
    std::vector<bool> located;
    std::vector<std::size_t> otherNames;
};

std::vector<BookmarkToFill> FoundRtfBookmarks(std::string_view document, const Wanted& wanted,
                                              FilledBookmarks& filled, SearchNotes* notes) {
    const RtfBookmarkIndex index(document, *filled.rtfBraces, wanted.names,
                                 notes != nullptr ? &notes->otherNames : nullptr,
                                 &filled.rtfNameHolding);
    std::vector<BookmarkToFill> found;
    found.reserve(wanted.names.size());
    std::unordered_map<std::size_t, std::size_t> byStart;
    for (std::size_t e = 0; e < wanted.entries.size(); ++e) {
        const WantedEntry& entry = wanted.entries[e];
        const std::optional<FoundBookmark> at = index.Find(entry.name);
        if (!at) continue;
        AddFound(found, byStart, *at, BookmarkContent(*entry.lines, filled.form), e);
        if (notes != nullptr) notes->located[e] = true;
    }
    return found;
}

// Anchors are searched in map order, each as a search of the document that
// the ones found before it left would find it.
std::vector<BookmarkToFill> FoundHtmlAnchors(std::string_view document, const Wanted& wanted,
                                             const FilledBookmarks& page, SearchNotes* notes) {
    const HtmlAnchorIndex index(document, wanted.names, page.markupFree,
                                notes != nullptr ? &notes->otherNames : nullptr);
    std::vector<BookmarkToFill> found;
    found.reserve(wanted.names.size());
    std::unordered_map<std::size_t, std::size_t> byStart;
    std::map<std::size_t, std::size_t> taken;
    for (std::size_t e = 0; e < wanted.entries.size(); ++e) {
        const WantedEntry& entry = wanted.entries[e];
        const std::optional<FoundBookmark> at = index.Find(entry.name, taken);
        if (!at) continue;
        AddFound(found, byStart, *at, BookmarkContent(*entry.lines, page.form), e);
        if (notes != nullptr) notes->located[e] = true;
        if (at->contentEnd > at->contentStart) taken.emplace(at->contentStart, at->contentEnd);
    }
    return found;
}

// Whether narrowing or escaping may have changed a content: both only ever
// write more bytes than the code units they stand for, so a content of
// exactly "[", a byte per code unit and ";" per line, and "]" is unchanged.
bool MayBeEscaped(std::string_view content, const std::vector<std::u16string_view>& lines) {
    std::size_t units = 2;
    for (const std::u16string_view line : lines) units += line.size() + 1;
    return content.size() != units;
}

// What the entries did: filled, or why not, and the escapes in what they
// inserted. `found` are the bookmarks that are filled.
void NoteEntries(const TextForm& form, const Wanted& wanted, const std::vector<bool>& located,
                 const std::vector<BookmarkToFill>& found, const std::vector<bool>& notGroups,
                 DocumentFacts& facts) {
    std::vector<const BookmarkToFill*> filledBy(wanted.entries.size(), nullptr);
    for (const BookmarkToFill& b : found) filledBy[b.entry] = &b;
    for (std::size_t e = 0; e < wanted.entries.size(); ++e) {
        const WantedEntry& entry = wanted.entries[e];
        if (const BookmarkToFill* b = filledBy[e]) {
            facts.filled.push_back(*entry.key);
            if (!MayBeEscaped(b->content, *entry.lines)) continue;
            TextForm unescaped = form;
            unescaped.markupEscaped = false;
            std::string inserted = BookmarkContent(*entry.lines, unescaped);
            if (inserted != b->content) {
                facts.escapes.push_back(EscapedText{*entry.key, std::move(inserted), b->content});
            }
            continue;
        }
        const UnfilledReason reason = notGroups[e] ? UnfilledReason::MarkersNotGroups
                                      : located[e] ? UnfilledReason::FilledByAnotherEntry
                                                   : UnfilledReason::NotInDocument;
        facts.unfilled.push_back(UnfilledEntry{*entry.key, reason});
    }
    for (const std::u16string_view* key : wanted.unwritable) {
        facts.unfilled.push_back(UnfilledEntry{*key, UnfilledReason::NameNotWritable});
    }
    std::sort(facts.unfilled.begin(), facts.unfilled.end(),
              [](const UnfilledEntry& a, const UnfilledEntry& b) { return a.key < b.key; });
}

void NoteMoved(const Wanted& wanted, std::vector<MovedOutOfContents> moved, DocumentFacts& facts) {
    for (MovedOutOfContents& m : moved) {
        MovedOut note;
        for (std::size_t e : m.entries) note.bookmarks.emplace_back(*wanted.entries[e].key);
        note.pieces = std::move(m.pieces);
        facts.movedOut.push_back(std::move(note));
    }
}

// The document's bookmarks that no entry looks for, of the places where the
// search saw names it didn't look for.
void NoteUndescribed(std::string_view document, DocumentKind kind, const FilledBookmarks& filled,
                     const std::vector<std::size_t>& otherNames, DocumentFacts& facts) {
    const std::vector<std::string_view> names =
        kind == DocumentKind::Rtf ? RtfBookmarkNames(document, *filled.rtfBraces, otherNames)
                                  : HtmlAnchorNames(document, filled.markupFree, otherNames);
    facts.undescribed.assign(names.begin(), names.end());
}

// A document searched for no name: all the places where names stand, when
// `places` is given, and (RTF) the groups that hold a name.
void IndexWithoutNames(std::string_view document, DocumentKind kind, FilledBookmarks& filled,
                       std::vector<std::size_t>* places) {
    if (kind == DocumentKind::Rtf) {
        const RtfBookmarkIndex searchedForNone(document, *filled.rtfBraces, {}, places,
                                               &filled.rtfNameHolding);
    } else if (places != nullptr) {
        const HtmlAnchorIndex searchedForNone(document, {}, filled.markupFree, places);
    }
}

// Without a report the names are dropped before the edits are made: with
// thousands of bookmarks, each of their lists takes megabytes.
void DropWithoutReport(std::optional<Wanted>& wanted, const DocumentFacts* facts) {
    if (facts == nullptr) wanted.reset();
}

void NoteOtherKind(const description::BookmarkSectionMap& map, DocumentFacts& facts) {
    for (const auto& entry : map) {
        facts.unfilled.push_back(UnfilledEntry{entry.first, UnfilledReason::KindHasNoBookmarks});
    }
}

}  // namespace

FilledBookmarks FillBookmarkContents(std::string_view document, DocumentKind kind,
                                     const description::BookmarkSectionMap& map,
                                     DocumentFacts* facts) {
    FilledBookmarks filled{EditedText::Borrowing(document), false, std::nullopt, {}, kind, {}};
    if (kind == DocumentKind::Other) {
        if (facts != nullptr) NoteOtherKind(map, *facts);
        return filled;
    }
    if (kind == DocumentKind::Html) {
        filled.form.utf8Page = DeclaresUtf8(document);
        filled.markupFree = HtmlMarkupFreeRanges(document);
    } else {
        // The general properties block needs them when no bookmark does.
        filled.rtfBraces.emplace(document);
        filled.form.unicodeInOwnGroup = SetsOtherUnicodeSkip(document);
    }
    std::optional<Wanted> wanted = WantedNames(kind, map);
    if (wanted->names.empty()) {
        std::vector<std::size_t> places;
        IndexWithoutNames(document, kind, filled, facts != nullptr ? &places : nullptr);
        if (facts != nullptr) {
            NoteUndescribed(document, kind, filled, places, *facts);
            NoteEntries(filled.form, *wanted, {}, {}, {}, *facts);
        }
        return filled;
    }

    // Only a report asks which entries were found and why others were not.
    std::optional<SearchNotes> notes;
    std::vector<bool> notGroups;
    if (facts != nullptr) {
        notes.emplace().located.assign(wanted->entries.size(), false);
        notGroups.assign(wanted->entries.size(), false);
    }
    SearchNotes* const noting = notes ? &*notes : nullptr;
    std::vector<MovedOutOfContents> moved;
    std::vector<MovedOutOfContents>* const moving = facts != nullptr ? &moved : nullptr;
    std::vector<DocumentEdit> edits;
    if (kind == DocumentKind::Rtf) {
        std::vector<BookmarkToFill> found = FoundRtfBookmarks(document, *wanted, filled, noting);
        DropWithoutReport(wanted, facts);
        if (facts != nullptr) {
            // Bookmarks whose markers readers don't see as groups stay as they are.
            std::erase_if(found, [&](const BookmarkToFill& b) {
                const bool real = HasRealRtfGroups(*filled.rtfBraces, b.at);
                if (!real) notGroups[b.entry] = true;
                return !real;
            });
            NoteEntries(filled.form, *wanted, notes->located, found, notGroups, *facts);
        }
        edits = FillRtfBookmarks(document, *filled.rtfBraces, std::move(found), moving);
    } else {
        std::vector<BookmarkToFill> found = FoundHtmlAnchors(document, *wanted, filled, noting);
        DropWithoutReport(wanted, facts);
        if (facts != nullptr)
            NoteEntries(filled.form, *wanted, notes->located, found, notGroups, *facts);
        HtmlFilling html = FillHtmlAnchors(document, std::move(found), filled.markupFree, moving);
        edits = std::move(html.edits);
        filled.endsInOpenAnchor = html.endsInOpenAnchor;
    }
    if (facts != nullptr) {
        NoteMoved(*wanted, std::move(moved), *facts);
        NoteUndescribed(document, kind, filled, notes->otherNames, *facts);
    }
    for (DocumentEdit& edit : edits) {
        filled.text.Replace(edit.start, edit.end, std::move(edit.replacement));
    }
    return filled;
}

}  // namespace rendalix::document
