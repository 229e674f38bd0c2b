#include "document/html_anchor_filling.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <utility>

#include "document/html_anchor_scanner.h"

namespace rendalix::document {

namespace {

// The first of the ranges (in order) that ends after `from`.
std::size_t FirstRangeEndingAfter(const std::vector<HtmlTextRange>& ranges, std::size_t from) {
    return static_cast<std::size_t>(
        std::partition_point(ranges.begin(), ranges.end(),
                             [&](const HtmlTextRange& r) { return r.end <= from; }) -
        ranges.begin());
}

// The "<" of the first "a" start tag in [from, to) that readers see as
// markup, or `to`. Readers end an anchor still open there: an "a" start tag
// closes the "a" element before it.
std::size_t NextAnchorStartTag(std::string_view text, std::size_t from, std::size_t to,
                               const std::vector<HtmlTextRange>& markupFree) {
    std::size_t range = FirstRangeEndingAfter(markupFree, from);
    for (std::size_t p = text.find('<', from); p < to; p = text.find('<', p + 1)) {
        if (InMarkupFreeRange(markupFree, p, range)) continue;
        const std::size_t nameStart = p + 1 < to && text[p + 1] == '/' ? p + 2 : p + 1;
        if (nameStart >= to || !IsAsciiLetter(text[nameStart])) continue;
        std::size_t nameEnd = 0;
        const bool anchor = HtmlTagNameAt(text, nameStart, nameEnd) == "a";
        if (anchor && nameStart == p + 1) return p;
        const std::size_t tagEnd = HtmlTagEnd(text, nameEnd);
        if (tagEnd == std::string_view::npos || tagEnd >= to) return to;
        p = tagEnd;
    }
    return to;
}

bool IsHtmlBlank(char byte) {
    return static_cast<unsigned char>(byte) <= 0x20;
}

char AsciiLower(char byte) {
    return byte >= 'A' && byte <= 'Z' ? static_cast<char>(byte - 'A' + 'a') : byte;
}

bool BytesAtIgnoringCase(std::string_view text, std::size_t offset, std::string_view lower) {
    if (offset + lower.size() > text.size()) return false;
    for (std::size_t i = 0; i < lower.size(); ++i) {
        if (AsciiLower(text[offset + i]) != lower[i]) return false;
    }
    return true;
}

// The end of the anchor start tag '<a' + HTML blanks + 'name=' ... '>' (in any
// letter case) at `offset`, holding no other "<" or ">", or npos.
std::size_t AnchorStartTagEnd(std::string_view text, std::size_t offset, std::size_t limit) {
    if (!BytesAtIgnoringCase(text, offset, kHtmlAnchorOpening)) return std::string_view::npos;
    std::size_t p = offset + kHtmlAnchorOpening.size();
    while (p < limit && IsHtmlBlank(text[p])) ++p;
    if (!BytesAtIgnoringCase(text, p, "name=")) return std::string_view::npos;
    const std::size_t close = text.find_first_of("<>", p);
    if (close == std::string_view::npos || close >= limit || text[close] != '>') {
        return std::string_view::npos;
    }
    return close + 1;
}

// Whether readers end the tag at its ">", its last byte: not when a quote
// before it is left open (the tag then takes in what follows it).
bool ReadAsWholeTag(std::string_view tag) {
    std::size_t nameEnd = 0;
    HtmlTagNameAt(tag, 1, nameEnd);
    return HtmlTagEnd(tag, nameEnd) == tag.size() - 1;
}

// The anchors that end at one "</a>" (or at the document's end), filled
// together: the first one's content holds the others' start tags.
class ClusterFilling {
  public:
    // `moved`, when given, gets the start tags taken out of the contents.
    ClusterFilling(std::string_view text, const std::vector<BookmarkToFill*>& members,
                   const std::vector<HtmlTextRange>& markupFree, MovedOutOfContents* moved)
        : text_(text),
          members_(members),
          markupFree_(markupFree),
          movedOut_(moved),
          end_(members.front()->at.contentEnd) {}

    DocumentEdit Edit(bool& leftOpen) {
        const FoundBookmark& first = members_.front()->at;
        const bool closed = first.markerEnd > first.contentEnd;
        std::size_t kept = Fill(first.contentStart, members_.front()->content);
        if (!moved_ && kept == end_) {
            leftOpen = !closed;
            // The content alone: handed over, not copied.
            return DocumentEdit{first.contentStart, end_, std::move(replacement_)};
        }
        // Readers end an anchor at the next "a" start tag: that tag and what
        // follows it are theirs, outside it, and stay up to the next content
        // to fill.
        while (kept < end_) {
            while (next_ < members_.size() && members_[next_]->at.markerStart < kept) ++next_;
            const bool member = next_ < members_.size();
            const std::size_t stop = member ? members_[next_]->at.contentStart : end_;
            Close();
            replacement_.append(text_.substr(kept, stop - kept));
            open_ = true;
            kept = member ? Fill(stop, members_[next_++]->content) : end_;
        }
        if (!closed) {
            leftOpen = open_;
            return DocumentEdit{first.contentStart, end_, std::move(replacement_)};
        }
        Close();
        leftOpen = false;
        return DocumentEdit{first.contentStart, first.markerEnd, std::move(replacement_)};
    }

  private:
    // Appends the new content of the anchor whose content starts at `from`,
    // and after it, each closed, what the replaced bytes held of anchor start
    // tags (and the anchors filled there); returns where readers end the
    // anchor (the next "a" start tag, or the "</a>").
    std::size_t Fill(std::size_t from, std::string& content) {
        const std::size_t to = NextAnchorStartTag(text_, from, end_, markupFree_);
        std::size_t range = FirstRangeEndingAfter(markupFree_, from);
        // The first content is moved in (it may be as large as a description).
        if (replacement_.empty()) {
            replacement_ = std::move(content);
        } else {
            replacement_ += content;
        }
        open_ = true;
        for (std::size_t p = text_.find('<', from); p < to; p = text_.find('<', p + 1)) {
            if (next_ < members_.size() && members_[next_]->at.markerStart == p) {
                const BookmarkToFill& member = *members_[next_++];
                Close();
                Keep(text_.substr(p, member.at.contentStart - p));
                replacement_ += member.content;
                open_ = moved_ = true;
                p = member.at.contentStart - 1;
                continue;
            }
            const std::size_t tagEnd = AnchorStartTagEnd(text_, p, to);
            if (tagEnd == std::string_view::npos) continue;
            Close();
            const std::string_view startTag = text_.substr(p, tagEnd - p);
            const bool hidden =
                InMarkupFreeRange(markupFree_, p, range) || !ReadAsWholeTag(startTag);
            Keep(startTag, hidden);
            open_ = !hidden;
            moved_ = true;
            p = tagEnd - 1;
        }
        return to;
    }

    void Close() {
        if (open_) replacement_ += kHtmlAnchorClosing;
        open_ = false;
    }

    std::string_view text_;
    const std::vector<BookmarkToFill*>& members_;
    // A start tag taken out of a content, written after it; one that readers
    // didn't see as a tag (in a comment, a script, an attribute value), or
    // that would take in what follows it, goes in a comment: it would add an
    // anchor that the page didn't show, or hide what follows.
    void Keep(std::string_view startTag, bool hidden = false) {
        if (hidden) {
            // A tag ending in "-->" would end the comment early; a bogus
            // comment ends at the tag's own ">", its only one.
            const bool endsComment = startTag.ends_with("-->") || startTag.ends_with("--!>");
            replacement_ += endsComment ? "<!" : "<!--";
            replacement_.append(startTag);
            if (!endsComment) replacement_ += "-->";
        } else {
            replacement_.append(startTag);
        }
        if (movedOut_ != nullptr) movedOut_->pieces.emplace_back(startTag);
    }

    const std::vector<HtmlTextRange>& markupFree_;
    MovedOutOfContents* movedOut_;
    std::size_t end_;
    std::size_t next_ = 1;
    std::string replacement_;
    bool open_ = false;   // the last anchor written waits for its "</a>"
    bool moved_ = false;  // anchor start tags were taken out of a content
};

}  // namespace

HtmlFilling FillHtmlAnchors(std::string_view document, std::vector<BookmarkToFill> anchors,
                            const std::vector<HtmlTextRange>& markupFree,
                            std::vector<MovedOutOfContents>* moved) {
    std::sort(anchors.begin(), anchors.end(), [](const BookmarkToFill& a, const BookmarkToFill& b) {
        return a.at.markerStart < b.at.markerStart;
    });
    HtmlFilling filling;
    filling.edits.reserve(anchors.size());
    std::vector<BookmarkToFill*> cluster;
    const auto flush = [&] {
        if (cluster.empty()) return;
        MovedOutOfContents note;
        filling.edits.push_back(
            ClusterFilling(document, cluster, markupFree, moved != nullptr ? &note : nullptr)
                .Edit(filling.endsInOpenAnchor));
        if (!note.pieces.empty()) {
            for (const BookmarkToFill* member : cluster) note.entries.push_back(member->entry);
            moved->push_back(std::move(note));
        }
        cluster.clear();
    };
    for (BookmarkToFill& a : anchors) {
        if (!cluster.empty() && a.at.contentEnd != cluster.front()->at.contentEnd) flush();
        cluster.push_back(&a);
    }
    flush();
    return filling;
}

}  // namespace rendalix::document
