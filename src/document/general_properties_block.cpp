#include "document/general_properties_block.h"

#include <cstddef>
#include <optional>

#include "document/rtf_bookmark_filling.h"
#include "document/rtf_tokens.h"

namespace rendalix::document {

namespace {

constexpr std::string_view kRtfBlockStart = "{\\*\\bkmkstart GENERAL_PROPERTIES}";
constexpr std::string_view kRtfBlockEnd = "{\\*\\bkmkend GENERAL_PROPERTIES}";
constexpr std::string_view kHtmlBlockStart = "<a name=\"GENERAL_PROPERTIES\">";
constexpr std::string_view kHtmlBlockEnd = "</a>";
constexpr std::string_view kHtmlBodyEnd = "</body>";

std::size_t TotalSize(const std::vector<std::string_view>& pieces) {
    std::size_t size = 0;
    for (std::string_view piece : pieces) size += piece.size();
    return size;
}

// Where the block goes in an RTF text: before the last "}" that closes a
// group, or after it when it closes a bookmark group (the block must not go
// inside one); without such a "}", at the end (before a lone backslash or
// binary data cut off there). [from, to) are the bytes that must stay for
// that.
struct RtfBlockPlace {
    std::size_t position;
    std::size_t from;
    std::size_t to;
};

RtfBlockPlace RtfBlockPlaceIn(std::string_view text, const RtfBraces& braces) {
    const std::size_t last = braces.LastClosingBrace();
    if (last == std::string_view::npos) {
        const std::size_t end = braces.LastTokenBoundary();
        return RtfBlockPlace{end, end, text.size()};
    }
    const std::size_t open = text.rfind('{', last);
    RtfBookmarkGroup group;
    if (open != std::string_view::npos && braces.IsGroupBrace(open) &&
        ReadRtfBookmarkGroup(text, open, last + 1, group) && group.end == last + 1) {
        return RtfBlockPlace{last + 1, open, last + 1};
    }
    return RtfBlockPlace{last, last, last + 1};
}

// Found in the template document when no replacement touched the bytes that
// decide it (the usual case), else in the filled document.
std::size_t RtfBlockPosition(const FilledBookmarks& filled) {
    const EditedText& text = filled.text;
    std::optional<RtfBraces> own;
    const RtfBraces& braces = filled.rtfBraces ? *filled.rtfBraces : own.emplace(text.Unedited());
    const RtfBlockPlace place = RtfBlockPlaceIn(text.Unedited(), braces);
    if (text.IsIntact(place.from, place.to)) return text.EditedOffset(place.position);
    const std::string joined = text.Joined();
    return RtfBlockPlaceIn(joined, RtfBraces(joined)).position;
}

// The first "</body>" of the template document that readers see as a tag
// (not in a comment, a script, ...) and that the replacements left.
std::size_t FirstBodyEnd(const FilledBookmarks& page) {
    const EditedText& filled = page.text;
    const std::string_view text = filled.Unedited();
    std::size_t nextRange = 0;
    for (std::size_t at = text.find(kHtmlBodyEnd); at != std::string_view::npos;
         at = text.find(kHtmlBodyEnd, at + 1)) {
        if (InMarkupFreeRange(page.markupFree, at, nextRange)) continue;
        if (filled.IsIntact(at, at + kHtmlBodyEnd.size())) return filled.EditedOffset(at);
    }
    return TotalSize(filled.Pieces());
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

std::size_t GeneralPropertiesPosition(const FilledBookmarks& filled, DocumentKind kind) {
    switch (kind) {
        case DocumentKind::Rtf:
            return RtfBlockPosition(filled);
        case DocumentKind::Html:
            return FirstBodyEnd(filled);
        case DocumentKind::Other:
            break;
    }
    return 0;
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
