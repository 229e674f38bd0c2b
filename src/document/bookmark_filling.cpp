#include "document/bookmark_filling.h"

#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "document/document_conversion.h"
#include "document/html_anchor_index.h"
#include "document/html_anchor_scanner.h"
#include "document/rtf_bookmark_index.h"
#include "document/rtf_bookmark_scanner.h"

namespace rendalix::document {

namespace {

struct Entry {
    std::string name;        // the map key as bytes
    std::size_t searchName;  // its number in the index's name list
    bool indexed;            // whether the index can search for it
    const std::vector<std::u16string>* lines;
};

class BookmarkFiller {
  public:
    BookmarkFiller(std::string_view document, DocumentKind kind)
        : filled_{EditedText::Borrowing(document)}, kind_(kind) {}

    void Fill(const description::BookmarkSectionMap& map) {
        CollectEntries(map);
        for (const Entry& entry : entries_) FillEntry(entry);
    }

    FilledBookmarks Take() && { return std::move(filled_); }

  private:
    // The name the index looks for: HTML searches the name upper-cased, so
    // keys that differ in the case of a to z share one.
    std::string SearchName(const std::string& name) const {
        return kind_ == DocumentKind::Html ? HtmlAnchorIndex::TagName(name) : name;
    }

    bool IndexCanSearch(const std::string& searchName) const {
        return kind_ == DocumentKind::Html ? HtmlAnchorIndex::CanSearch(searchName)
                                           : RtfBookmarkIndex::CanSearch(searchName);
    }

    bool MayHoldMarkers(const std::string& content) const {
        return kind_ == DocumentKind::Html ? HtmlAnchorIndex::MayHoldMarkers(content)
                                           : RtfBookmarkIndex::MayHoldMarkers(content);
    }

    void CollectEntries(const description::BookmarkSectionMap& map) {
        if (kind_ == DocumentKind::Other) return;
        std::unordered_map<std::string, std::size_t> numbers;
        for (const auto& [key, lines] : map) {
            std::optional<std::string> name = ToNarrowName(key);
            if (!name) continue;
            std::string searchName = SearchName(*name);
            const bool indexed = IndexCanSearch(searchName);
            const auto [number, added] = numbers.try_emplace(searchName, searchNames_.size());
            if (added) searchNames_.push_back(std::move(searchName));
            entries_.push_back(Entry{std::move(*name), number->second, indexed, &lines});
        }
    }

    void FillEntry(const Entry& entry) {
        BookmarkSearch found = entry.indexed ? SearchIndex(entry) : BookmarkSearch::Undecided();
        if (found.outcome == BookmarkSearch::Outcome::Undecided) found = Scan(entry);
        if (found.outcome != BookmarkSearch::Outcome::Found) return;

        std::string content = BookmarkContent(*entry.lines, kind_);
        if (MayHoldMarkers(content)) indexCurrent_ = false;
        if (filled_.text.Replace(found.contentStart, found.contentEnd, std::move(content))) return;
        // The index gave a range that cuts through an earlier one, which its
        // reasoning rules out; the scan of the edited text decides instead.
        found = Scan(entry);
        if (found.outcome == BookmarkSearch::Outcome::Found) {
            filled_.text.Replace(found.contentStart, found.contentEnd, std::move(content));
        }
    }

    BookmarkSearch SearchIndex(const Entry& entry) {
        if (!indexCurrent_) BuildIndex();
        return kind_ == DocumentKind::Html ? html_->Find(entry.searchName, filled_.text)
                                           : rtf_->Find(entry.searchName, filled_.text);
    }

    void BuildIndex() {
        ApplyEdits();
        const std::string_view text = filled_.text.Unedited();
        if (kind_ == DocumentKind::Html) {
            html_.emplace(text, searchNames_);
        } else {
            rtf_.emplace(text, searchNames_);
        }
        indexCurrent_ = true;
        ++filled_.indexBuilds;
    }

    // The slow, exact way: the scanner searches the whole edited text.
    BookmarkSearch Scan(const Entry& entry) {
        ApplyEdits();
        ++filled_.scans;
        const std::string_view text = filled_.text.Unedited();
        std::size_t start = 0;
        std::size_t end = 0;
        const bool found = kind_ == DocumentKind::Html
                               ? FindHtmlAnchor(text, entry.name, start, end)
                               : FindRtfBookmark(text, entry.name, start, end);
        return found ? BookmarkSearch::Found(start, end) : BookmarkSearch::NotFound();
    }

    void ApplyEdits() {
        if (!filled_.text.HasEdits()) return;
        filled_.text.ApplyEdits();
        indexCurrent_ = false;  // its offsets are those of the old text
    }

    FilledBookmarks filled_;
    DocumentKind kind_;
    std::vector<std::string> searchNames_;
    std::vector<Entry> entries_;
    std::optional<RtfBookmarkIndex> rtf_;
    std::optional<HtmlAnchorIndex> html_;
    bool indexCurrent_ = false;
};

}  // namespace

FilledBookmarks FillBookmarkContents(std::string_view document, DocumentKind kind,
                                     const description::BookmarkSectionMap& map) {
    BookmarkFiller filler(document, kind);
    filler.Fill(map);
    return std::move(filler).Take();
}

}  // namespace rendalix::document
