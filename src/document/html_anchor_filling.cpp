#include "document/html_anchor_filling.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <utility>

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
DocumentEdit FillCluster(std::string_view text, const std::vector<BookmarkToFill*>& members,
                         bool& leftOpen) {
    const FoundBookmark& first = members.front()->at;
    const bool closed = first.markerEnd > first.contentEnd;
    std::string tail;  // the start tags taken out of the content, each closed
    std::size_t next = 1;
    for (std::size_t p = text.find('<', first.contentStart); p < first.contentEnd;
         p = text.find('<', p + 1)) {
        if (next < members.size() && members[next]->at.markerStart == p) {
            const BookmarkToFill& member = *members[next++];
            tail += text.substr(p, member.at.contentStart - p);
            tail += member.content;
            tail += kHtmlAnchorClosing;
            p = member.at.contentStart - 1;
            continue;
        }
        const std::size_t tagEnd = AnchorStartTagEnd(text, p, first.contentEnd);
        if (tagEnd == std::string_view::npos) continue;
        tail += text.substr(p, tagEnd - p);
        tail += kHtmlAnchorClosing;
        p = tagEnd - 1;
    }
    if (tail.empty()) {
        leftOpen = !closed;
        return DocumentEdit{first.contentStart, first.contentEnd,
                            std::move(members.front()->content)};
    }
    std::string replacement = std::move(members.front()->content);
    replacement += kHtmlAnchorClosing;
    replacement += tail;
    leftOpen = false;
    return DocumentEdit{first.contentStart, first.markerEnd, std::move(replacement)};
}

}  // namespace

HtmlFilling FillHtmlAnchors(std::string_view document, std::vector<BookmarkToFill> anchors) {
    std::sort(anchors.begin(), anchors.end(), [](const BookmarkToFill& a, const BookmarkToFill& b) {
        return a.at.markerStart < b.at.markerStart;
    });
    HtmlFilling filling;
    filling.edits.reserve(anchors.size());
    std::vector<BookmarkToFill*> cluster;
    const auto flush = [&] {
        if (cluster.empty()) return;
        filling.edits.push_back(FillCluster(document, cluster, filling.endsInOpenAnchor));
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
