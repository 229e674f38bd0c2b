/*
 * Turns a list of bookmarks and their new contents into edits that leave the RTF group structure
 * around them intact. FillRtfBookmarks drops bookmarks without real groups, sorts the rest by
 * start group and gathers overlapping ones into clusters, and each cluster becomes one edit.
 * Within a cluster the old bytes are tokenized first, which sorts what must survive into pieces
 * for the front and pieces for the back. Only then is the replacement put together from those
 * pieces and the filled bookmarks.
 */
#include "document/rtf_bookmark_filling.h"

#include <algorithm>
#include <cstddef>
#include <string>

#include "document/rtf_bookmark_scanner.h"
#include "document/rtf_tokens.h"

namespace rendalix::document {

namespace {

using Group = RtfBookmarkGroup;

// A piece of the replaced bytes that stays: a group or a brace.
struct Kept {
    std::size_t start;
    std::size_t end;
};

// The result is a view into the same bytes; a text of blanks alone gives an empty view.
std::string_view WithoutTrailingBlanks(std::string_view text) {
    while (!text.empty() && IsRtfBlank(text.back())) text.remove_suffix(1);
    return text;
}

// Good for a single Fill: that may move a member's content out, and Replacement adds the kept
// braces to the lists it writes from. Members must come sorted by start group and not be empty.
class ClusterFiller {
  public:
    ClusterFiller(std::string_view text, const RtfBraces& braces,
                  std::vector<BookmarkToFill*> members, std::vector<MovedOutOfContents>* moved)
        : text_(text), braces_(braces), members_(std::move(members)), moved_(moved) {}

    DocumentEdit Fill() {
        // The first member has the lowest start, but the last need not have the highest end: a
        // bookmark nested in another ends before it.
        const std::size_t start = members_.front()->at.markerStart;
        std::size_t end = start;
        for (const BookmarkToFill* b : members_) end = std::max(end, b->at.markerEnd);
        // One bookmark whose content holds no brace, the usual case, keeps
        // nothing of it: no group lies inside, and no brace to move out. Only
        // its content is replaced, by the new one handed over (a line of a
        // description may be as large as the description).
        if (members_.size() == 1 && !HoldsBrace(ContentOf(*members_.front()))) {
            // This edit leaves both marker groups untouched, while the general path below replaces
            // them too and writes them again.
            BookmarkToFill& only = *members_.front();
            return DocumentEdit{only.at.contentStart, only.at.contentEnd, std::move(only.content)};
        }
        ReadContents(start, end);
        return DocumentEdit{start, end, Replacement()};
    }

  private:
    struct OwnGroup {
        std::size_t open;
        std::size_t end;
        const BookmarkToFill* startOf;  // null for an end group
    };

    // The filled bookmarks' own groups, in document order.
    std::vector<OwnGroup> OwnGroups() const {
        std::vector<OwnGroup> own;
        for (const BookmarkToFill* b : members_) {
            own.push_back(OwnGroup{b->at.markerStart, b->at.contentStart, b});
            own.push_back(OwnGroup{b->at.contentEnd, b->at.markerEnd, nullptr});
        }
        // Members are sorted by start group only, so nested ones push their groups out of order: A
        // at 0 to 90 with B at 20 to 50 gives A's start, A's end, B's start, B's end, where the
        // scan needs A's end last.
        std::sort(own.begin(), own.end(),
                  [](const OwnGroup& a, const OwnGroup& b) { return a.open < b.open; });
        return own;
    }

    // Tokenizes the cluster, skipping the filled bookmarks' own groups,
    // collecting bookmark groups and braces without partners inside.
    void ReadContents(std::size_t start, std::size_t end) {
        const std::vector<OwnGroup> own = OwnGroups();
        std::size_t next = 0;
        std::vector<std::size_t> open;
        for (std::size_t p = start; p < end;) {
            while (next < own.size() && own[next].open < p) ++next;
            const std::size_t nextOwn = next < own.size() ? own[next].open : end;
            // When no own group is left, nextOwn equals end, which p never reaches inside the
            // loop, so own[next] is in range here.
            if (p == nextOwn) {
                // Noted as the scan passes it, so that a further end group of this name counts as
                // started inside and goes after the cluster.
                if (own[next].startOf != nullptr)
                    startedNames_.push_back(NameOf(*own[next].startOf));
                p = own[next++].end;
                continue;
            }
            const char byte = text_[p];
            if (byte != '{' && byte != '}' && byte != '\\') {
                p = std::min(NextRtfSpecialByte(text_, p), nextOwn);
                continue;
            }
            const RtfToken token = RtfTokenAt(text_, p);
            Group group;
            // Tried before the brace is counted: a bookmark group is kept whole, so its two braces
            // must not enter the balance as well.
            if (token.kind == RtfTokenKind::Open && ReadRtfBookmarkGroup(text_, p, end, group)) {
                AddGroup(group);
                p = group.end;
                continue;
            }
            // A group that runs past the cluster can't go with the content, so its "{" is then
            // counted like any other.
            if (token.kind == RtfTokenKind::Open) {
                // It goes with the old content, whole: nothing in it is a marker.
                if (const auto inside = NameHoldingGroupAt(text_, braces_, p);
                    inside && inside->end <= end) {
                    p = inside->end;
                    continue;
                }
                open.push_back(p);
            } else if (token.kind == RtfTokenKind::Close) {
                // With nothing open since the cluster began, the partner of this "}" lies before
                // the cluster.
                if (open.empty()) {
                    closes_.push_back(Kept{p, p + 1});
                } else {
                    open.pop_back();
                }
            }
            p = token.end;
        }
        // What is still open at the end has its "}" beyond the cluster.
        for (std::size_t o : open) opens_.push_back(Kept{o, o + 1});
    }

    // The limit is contentStart because the start group's "}" is the byte just before it.
    std::string_view NameOf(const BookmarkToFill& b) const {
        Group group;
        ReadRtfBookmarkGroup(text_, b.at.markerStart, b.at.contentStart, group);
        return group.name;
    }

    void AddGroup(const Group& group) {
        if (group.isStart) {
            startedNames_.push_back(group.name);
            after_.push_back(Kept{group.open, group.end});
            return;
        }
        // An end group must stay behind its start group. If that was met in this cluster it is
        // written after the contents, so the end group has to follow it there; otherwise the start
        // lies earlier and the end group can go in front.
        const bool startedInside = std::find(startedNames_.begin(), startedNames_.end(),
                                             group.name) != startedNames_.end();
        (startedInside ? after_ : before_).push_back(Kept{group.open, group.end});
    }

    void Append(std::string& out, std::vector<Kept> pieces) const {
        // Groups and braces were collected in separate lists, so their document order has to be
        // restored here.
        std::sort(pieces.begin(), pieces.end(),
                  [](const Kept& a, const Kept& b) { return a.start < b.start; });
        for (const Kept& k : pieces) out += text_.substr(k.start, k.end - k.start);
    }

    std::string Replacement() {
        // Two "}" and one "{" lower the depth by one, so all three are kept; one of each cancels
        // out and both are dropped.
        const bool keepBraces = closes_.size() != opens_.size();
        if (keepBraces) {
            before_.insert(before_.end(), closes_.begin(), closes_.end());
            after_.insert(after_.end(), opens_.begin(), opens_.end());
        }
        std::string out;
        Append(out, before_);
        for (const BookmarkToFill* b : members_) AppendFilled(out, *b);
        Append(out, after_);
        // Runs after the braces have joined before_ and after_, so the note lists them along with
        // the groups.
        if (moved_ != nullptr) NoteMoved();
        return out;
    }

    void NoteMoved() const {
        if (before_.empty() && after_.empty()) return;
        MovedOutOfContents note;
        for (const BookmarkToFill* b : members_) note.entries.push_back(b->entry);
        for (const std::vector<Kept>* side : {&before_, &after_}) {
            std::vector<Kept> pieces = *side;
            std::sort(pieces.begin(), pieces.end(),
                      [](const Kept& a, const Kept& b) { return a.start < b.start; });
            for (const Kept& k : pieces)
                note.pieces.emplace_back(text_.substr(k.start, k.end - k.start));
        }
        moved_->push_back(std::move(note));
    }

    std::string_view ContentOf(const BookmarkToFill& b) const {
        return text_.substr(b.at.contentStart, b.at.contentEnd - b.at.contentStart);
    }

    // Counts escaped braces too; that only sends the content through the full scan.
    static bool HoldsBrace(std::string_view bytes) {
        return bytes.find('{') != std::string_view::npos ||
               bytes.find('}') != std::string_view::npos;
    }

    // The bookmark's start group, its new content and its end group.
    void AppendFilled(std::string& out, const BookmarkToFill& b) const {
        const FoundBookmark& at = b.at;
        out += text_.substr(at.markerStart, at.contentStart - at.markerStart);
        out += b.content;
        out += text_.substr(at.contentEnd, at.markerEnd - at.contentEnd);
    }

    std::string_view text_;
    const RtfBraces& braces_;
    std::vector<BookmarkToFill*> members_;        // by start group
    std::vector<MovedOutOfContents>* moved_;      // null when nobody asks
    std::vector<std::string_view> startedNames_;  // start groups met so far
    // Written ahead of the first member's start group.
    std::vector<Kept> before_;
    // Written behind the last member's end group.
    std::vector<Kept> after_;
    std::vector<Kept> closes_;  // "}" whose "{" lies before the cluster
    std::vector<Kept> opens_;   // "{" whose "}" lies after the cluster
};

}  // namespace

// The offsets tested are the "{" and "}" of the start group, then those of the end group:
// contentStart lies just after the first group and contentEnd is the "{" of the second.
bool HasRealRtfGroups(const RtfBraces& braces, const FoundBookmark& at) {
    return braces.IsGroupBrace(at.markerStart) && braces.IsGroupBrace(at.contentStart - 1) &&
           braces.IsGroupBrace(at.contentEnd) && braces.IsGroupBrace(at.markerEnd - 1);
}

// Expects a "{" at `open` without checking it, and leaves `group` untouched when it returns false.
bool ReadRtfBookmarkGroup(std::string_view text, std::size_t open, std::size_t limit,
                          RtfBookmarkGroup& group) {
    std::size_t p = SkipRtfBlanks(text, open + 1);
    if (!BytesAt(text, p, kRtfDestinationMark)) return false;
    p = SkipRtfBlanks(text, p + kRtfDestinationMark.size());
    bool isStart = false;
    if (BytesAt(text, p, kRtfStartKeyword)) {
        isStart = true;
        p += kRtfStartKeyword.size();
    } else if (BytesAt(text, p, kRtfEndKeyword)) {
        p += kRtfEndKeyword.size();
    } else {
        return false;
    }
    const std::size_t nameStart = SkipRtfBlanks(text, p);
    // A "{" found first means the name holds a group, which is refused here.
    const std::size_t close = text.find_first_of("{}", nameStart);
    if (close == std::string_view::npos || close >= limit || text[close] != '}') return false;
    // The "}" must be a brace of its own, not escaped or inside data.
    std::size_t t = open + 1;
    while (t < close) t = RtfTokenAt(text, t).end;
    // With "\}" at 20 and 21, close is 21 but the token ends at 22, so the walk steps over close
    // and the group is refused.
    if (t != close) return false;
    group = RtfBookmarkGroup{open, close + 1, isStart,
                             WithoutTrailingBlanks(text.substr(nameStart, close - nameStart))};
    return true;
}

std::vector<DocumentEdit> FillRtfBookmarks(std::string_view document, const RtfBraces& braces,
                                           std::vector<BookmarkToFill> bookmarks,
                                           std::vector<MovedOutOfContents>* moved) {
    // Done before clustering, so a bookmark that won't be filled can't widen a cluster.
    std::erase_if(bookmarks,
                  [&](const BookmarkToFill& b) { return !HasRealRtfGroups(braces, b.at); });
    std::sort(bookmarks.begin(), bookmarks.end(),
              [](const BookmarkToFill& a, const BookmarkToFill& b) {
                  return a.at.markerStart < b.at.markerStart;
              });

    std::vector<DocumentEdit> edits;
    edits.reserve(bookmarks.size());
    std::vector<BookmarkToFill*> cluster;
    std::size_t clusterEnd = 0;
    const auto flush = [&] {
        if (cluster.empty()) return;
        // The cluster holds pointers into `bookmarks`, which therefore must not grow or be
        // reordered from here on.
        edits.push_back(ClusterFiller(document, braces, std::move(cluster), moved).Fill());
        cluster.clear();
    };
    for (BookmarkToFill& b : bookmarks) {
        // Bookmarks that merely touch stay apart: with 10 to 50, 40 to 70 and 70 to 90, the first
        // two form a cluster ending at 70 and the third starts its own. The edits thus never
        // overlap.
        if (!cluster.empty() && b.at.markerStart >= clusterEnd) flush();
        // An empty cluster takes its end from this bookmark alone; otherwise a nested one must not
        // pull the end back.
        clusterEnd = cluster.empty() ? b.at.markerEnd : std::max(clusterEnd, b.at.markerEnd);
        cluster.push_back(&b);
    }
    // The loop flushes only when a later bookmark starts a new cluster, so the last one is still
    // waiting.
    flush();
    return edits;
}

}  // namespace rendalix::document
