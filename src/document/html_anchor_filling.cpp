#include "document/html_anchor_filling.h"

#include <algorithm>
#include <cstddef>
#include <string>

#include "document/html_anchor_scanner.h"

namespace rendalix::document {

namespace {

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

// The anchors that end at one "</a>" (or at the document's end): the first
// one's content holds the others' start tags.
DocumentEdit FillCluster(std::string_view text, const std::vector<const BookmarkToFill*>& members,
                         bool& leftOpen, MovedOutOfContents* moved) {
    const FoundBookmark& first = members.front()->at;
    const bool closed = first.markerEnd > first.contentEnd;
    std::string tail;  // the start tags taken out of the content, each closed
    const auto noteMoved = [&](std::string_view startTag) {
        if (moved != nullptr) moved->pieces.emplace_back(startTag);
    };
    std::size_t next = 1;
    for (std::size_t p = text.find('<', first.contentStart); p < first.contentEnd;
         p = text.find('<', p + 1)) {
        if (next < members.size() && members[next]->at.markerStart == p) {
            const BookmarkToFill& member = *members[next++];
            noteMoved(text.substr(p, member.at.contentStart - p));
            tail += text.substr(p, member.at.contentStart - p);
            tail += member.content;
            tail += kHtmlAnchorClosing;
            p = member.at.contentStart - 1;
            continue;
        }
        const std::size_t tagEnd = AnchorStartTagEnd(text, p, first.contentEnd);
        if (tagEnd == std::string_view::npos) continue;
        noteMoved(text.substr(p, tagEnd - p));
        tail += text.substr(p, tagEnd - p);
        tail += kHtmlAnchorClosing;
        p = tagEnd - 1;
    }
    if (tail.empty()) {
        leftOpen = !closed;
        return DocumentEdit{first.contentStart, first.contentEnd, members.front()->content};
    }
    std::string replacement = members.front()->content;
    replacement += kHtmlAnchorClosing;
    replacement += tail;
    leftOpen = false;
    return DocumentEdit{first.contentStart, first.markerEnd, std::move(replacement)};
}

}  // namespace

HtmlFilling FillHtmlAnchors(std::string_view document, std::vector<BookmarkToFill> anchors,
                            std::vector<MovedOutOfContents>* moved) {
    std::sort(anchors.begin(), anchors.end(), [](const BookmarkToFill& a, const BookmarkToFill& b) {
        return a.at.markerStart < b.at.markerStart;
    });
    HtmlFilling filling;
    std::vector<const BookmarkToFill*> cluster;
    const auto flush = [&] {
        if (cluster.empty()) return;
        MovedOutOfContents note;
        filling.edits.push_back(FillCluster(document, cluster, filling.endsInOpenAnchor,
                                            moved != nullptr ? &note : nullptr));
        if (!note.pieces.empty()) {
            for (const BookmarkToFill* member : cluster) note.entries.push_back(member->entry);
            moved->push_back(std::move(note));
        }
        cluster.clear();
    };
    for (const BookmarkToFill& a : anchors) {
        if (!cluster.empty() && a.at.contentEnd != cluster.front()->at.contentEnd) flush();
        cluster.push_back(&a);
    }
    flush();
    return filling;
}

}  // namespace rendalix::document
