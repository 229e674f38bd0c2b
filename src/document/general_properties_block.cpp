#include "document/general_properties_block.h"

#include <algorithm>
#include <cstddef>
#include <optional>

#include "document/html_anchor_scanner.h"
#include "document/rtf_bookmark_filling.h"
#include "document/rtf_bookmark_index.h"
#include "document/rtf_bookmark_scanner.h"
#include "document/rtf_tokens.h"

namespace rendalix::document {

namespace {

constexpr std::string_view kRtfBlockStart = "{\\*\\bkmkstart GENERAL_PROPERTIES}";
constexpr std::string_view kRtfBlockEnd = "{\\*\\bkmkend GENERAL_PROPERTIES}";
constexpr std::string_view kHtmlBlockStart = "<a name=\"GENERAL_PROPERTIES\">";
constexpr std::string_view kHtmlBlockEnd = "</a>";
constexpr std::string_view kHtmlBodyEnd = "</body>";
constexpr std::string_view kHtmlBlockSearchTag = "name=\"GENERAL_PROPERTIES\">";

// Where the block goes in an RTF text: before the last "}" that closes a
// group; without such a "}", at the end (before a lone backslash or binary
// data cut off there). Never inside a group that starts as a bookmark group
// (readers would take the block for part of its name): after it, or before it
// when nothing closes it. [from, to) are the bytes that must stay for that.
struct RtfBlockPlace {
    std::size_t position;
    std::size_t from;
    std::size_t to;
};

RtfBlockPlace PlaceBeforeLastGroupEnd(std::string_view text, const RtfBraces& braces) {
    const std::size_t last = braces.LastClosingBrace();
    if (last == std::string_view::npos) {
        const std::size_t end = braces.LastTokenBoundary();
        return RtfBlockPlace{end, end, text.size()};
    }
    return RtfBlockPlace{last, last, last + 1};
}

// The first "{" or "}" before `offset` that opens or closes a group, or npos.
std::size_t PreviousGroupBrace(std::string_view text, const RtfBraces& braces, std::size_t offset) {
    std::size_t at = offset;
    while (at > 0) {
        at = text.find_last_of("{}", at - 1);
        if (at == std::string_view::npos || braces.IsGroupBrace(at)) return at;
    }
    return std::string_view::npos;
}

// `nameHolding`: the text's groups that start as bookmark groups but hold a
// name. Any other group that starts as one and holds the place holds no
// group, so it is the one the "}" at the place closes.
RtfBlockPlace RtfBlockPlaceIn(std::string_view text, const RtfBraces& braces,
                              const std::vector<BookmarkLikeGroup>& nameHolding) {
    const RtfBlockPlace place = PlaceBeforeLastGroupEnd(text, braces);
    for (const BookmarkLikeGroup& group : nameHolding) {
        if (place.position <= group.open || (group.closed && place.position >= group.end)) continue;
        const std::size_t position = group.closed ? group.end : group.open;
        return RtfBlockPlace{position, group.open, std::max(place.to, group.end)};
    }
    if (place.position == text.size() || text[place.position] != '}') return place;
    const std::size_t open = PreviousGroupBrace(text, braces, place.position);
    if (open != std::string_view::npos && text[open] == '{' &&
        BookmarkLikeGroupAt(text, braces, open)) {
        return RtfBlockPlace{place.position + 1, open, place.position + 1};
    }
    // A "{" that filling moves out after a bookmark, between the previous
    // group brace and the place, would start the group the place is in.
    if (open != std::string_view::npos) return RtfBlockPlace{place.position, open, place.to};
    return place;
}

// Found in the template document when no replacement touched the bytes that
// decide it (the usual case), else in the filled document.
std::size_t RtfBlockPosition(const FilledBookmarks& filled) {
    const EditedText& text = filled.text;
    const RtfBlockPlace place =
        RtfBlockPlaceIn(text.Unedited(), *filled.rtfBraces, filled.rtfNameHolding);
    if (text.IsIntact(place.from, place.to)) return text.EditedOffset(place.position);
    const std::string joined = text.Joined();
    const RtfBraces braces(joined);
    std::vector<BookmarkLikeGroup> nameHolding;
    const RtfBookmarkIndex searchedForNone(joined, braces, {}, nullptr, &nameHolding);
    return RtfBlockPlaceIn(joined, braces, nameHolding).position;
}

// The first "</body>" of the template document at or after `from` that
// readers see as a tag (not in a comment, a script, an attribute value, ...)
// and that the replacements left, as an offset in the template document.
std::optional<std::size_t> FirstBodyEndFrom(const FilledBookmarks& page, std::size_t from) {
    const EditedText& filled = page.text;
    const std::string_view text = filled.Unedited();
    std::size_t nextRange = 0;
    for (std::size_t at = text.find(kHtmlBodyEnd, from); at != std::string_view::npos;
         at = text.find(kHtmlBodyEnd, at + 1)) {
        if (InMarkupFreeRange(page.markupFree, at, nextRange)) continue;
        if (filled.IsIntact(at, at + kHtmlBodyEnd.size())) return at;
    }
    return std::nullopt;
}

// The first "</a>" at or after `from` that readers see as a tag, or npos.
std::size_t NextAnchorEnd(std::string_view text, const std::vector<HtmlTextRange>& markupFree,
                          std::size_t from) {
    std::size_t nextRange = 0;
    for (std::size_t at = text.find(kHtmlAnchorClosing, from); at != std::string_view::npos;
         at = text.find(kHtmlAnchorClosing, at + 1)) {
        if (!InMarkupFreeRange(markupFree, at, nextRange)) return at;
    }
    return std::string_view::npos;
}

// Readers take the last anchor named GENERAL_PROPERTIES for the block, so it
// goes after those the template has. Where the search for "</body>" goes on
// when one of them stands after `bodyEnd`, the page's first "</body>": just
// after the "</a>" of the last of them, or npos when that anchor runs to the
// page's end. `bodyEnd` itself when none does.
std::size_t AfterOwnBlockAnchors(const FilledBookmarks& page, std::size_t bodyEnd) {
    const std::string_view text = page.text.Unedited();
    std::size_t last = std::string_view::npos;
    std::size_t nextRange = 0;
    for (std::size_t at = text.find(kHtmlBlockSearchTag, bodyEnd); at != std::string_view::npos;
         at = text.find(kHtmlBlockSearchTag, at + 1)) {
        if (InMarkupFreeRange(page.markupFree, at, nextRange)) continue;
        if (CheckAnchorOpening(text, at).passes) last = at;
    }
    if (last == std::string_view::npos) return bodyEnd;
    const std::size_t end = NextAnchorEnd(text, page.markupFree, last + kHtmlBlockSearchTag.size());
    return end == std::string_view::npos ? end : end + kHtmlAnchorClosing.size();
}

// Before the first "</body>" after the template's own GENERAL_PROPERTIES
// anchors, as an offset in the filled document; none: the block goes at the
// page's end.
std::optional<std::size_t> HtmlBodyEndPosition(const FilledBookmarks& page) {
    const std::optional<std::size_t> first = FirstBodyEndFrom(page, 0);
    if (!first) return std::nullopt;
    const std::size_t from = AfterOwnBlockAnchors(page, *first);
    if (from == *first) return page.text.EditedOffset(*first);
    if (from == std::string_view::npos) return std::nullopt;
    const std::optional<std::size_t> later = FirstBodyEndFrom(page, from);
    if (!later) return std::nullopt;
    return page.text.EditedOffset(*later);
}

// Whether the markup starts as a declaration, processing instruction or
// bogus comment ("<!", "<?", "</" not followed by a letter or ">"): it ends at
// its first ">".
bool IsHtmlDeclaration(std::string_view markup) {
    if (markup.size() < 2) return false;
    if (markup[1] == '!' || markup[1] == '?') return true;
    return markup[1] == '/' && (markup.size() == 2 || !IsAsciiLetter(markup[2]));
}

// Whether a comment whose end no "-->" before the page's end makes ends
// just at the page's end: what follows its "<!--" is ">" or "->", or ends
// in "-->" or "--!>" (in "<!--!>" the dashes are the opening's).
bool IsCommentClosedAtItsEnd(std::string_view afterOpening) {
    return afterOpening == ">" || afterOpening == "->" || afterOpening.ends_with("-->") ||
           afterOpening.ends_with("--!>");
}

// Where markup that the page's end cuts off starts (a tag, a comment, a
// script left open), or the page's end: readers would take a block after it
// into that markup.
std::size_t BeforeCutOffMarkup(std::string_view text, const std::vector<HtmlTextRange>& ranges) {
    if (ranges.empty() || ranges.back().end != text.size()) return text.size();
    // The last range starts at its "<"; only comments and declarations may
    // end just at the page's end, closed.
    const std::string_view markup = text.substr(ranges.back().start);
    const bool closed = markup.starts_with("<!--")
                            ? IsCommentClosedAtItsEnd(markup.substr(4))
                            : IsHtmlDeclaration(markup) && markup.ends_with('>');
    return closed ? text.size() : ranges.back().start;
}

// Found in the template document when no replacement touched its end (the
// usual case), else in the filled document.
std::size_t HtmlPageEndPosition(const FilledBookmarks& page) {
    const EditedText& text = page.text;
    const std::string_view unedited = text.Unedited();
    const std::size_t cut = BeforeCutOffMarkup(unedited, page.markupFree);
    if (cut == unedited.size() || text.IsIntact(cut, unedited.size())) {
        return text.EditedOffset(cut);
    }
    const std::string joined = text.Joined();
    return BeforeCutOffMarkup(joined, HtmlMarkupFreeRanges(joined));
}

}  // namespace

BlockMarkers GeneralPropertiesMarkers(DocumentKind kind) {
    switch (kind) {
        case DocumentKind::Rtf:
            return BlockMarkers{kRtfBlockStart, kRtfBlockEnd};
        case DocumentKind::Html:
            return BlockMarkers{kHtmlBlockStart, kHtmlBlockEnd};
        case DocumentKind::Other:
            break;
    }
    return BlockMarkers{};
}

BlockPosition GeneralPropertiesPosition(const FilledBookmarks& filled, DocumentKind kind) {
    switch (kind) {
        case DocumentKind::Rtf:
            return BlockPosition{RtfBlockPosition(filled), false};
        case DocumentKind::Html:
            if (const std::optional<std::size_t> bodyEnd = HtmlBodyEndPosition(filled)) {
                return BlockPosition{*bodyEnd, false};
            }
            // An anchor left open runs to the page's end, past the block's place.
            return BlockPosition{HtmlPageEndPosition(filled), filled.endsInOpenAnchor};
        case DocumentKind::Other:
            break;
    }
    return BlockPosition{0, false};
}

std::vector<std::string_view> WithPiecesInserted(const std::vector<std::string_view>& pieces,
                                                 std::size_t offset,
                                                 const std::vector<std::string_view>& inserted) {
    std::vector<std::string_view> result;
    result.reserve(pieces.size() + 1 + inserted.size());
    const auto insert = [&] {
        for (std::string_view piece : inserted) {
            if (!piece.empty()) result.push_back(piece);
        }
    };
    std::size_t pieceStart = 0;
    bool placed = false;
    for (std::string_view piece : pieces) {
        if (!placed && offset < pieceStart + piece.size()) {
            const std::size_t split = offset - pieceStart;
            if (split > 0) result.push_back(piece.substr(0, split));
            insert();
            result.push_back(piece.substr(split));
            placed = true;
        } else {
            result.push_back(piece);
        }
        pieceStart += piece.size();
    }
    if (!placed) insert();
    return result;
}

}  // namespace rendalix::document
