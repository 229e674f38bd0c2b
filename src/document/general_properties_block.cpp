#include "document/general_properties_block.h"

#include <cstddef>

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

// The offset of the last occurrence of the byte in the joined pieces, or npos.
std::size_t FindLast(const std::vector<std::string_view>& pieces, char byte) {
    std::size_t pieceEnd = TotalSize(pieces);
    for (auto piece = pieces.rbegin(); piece != pieces.rend(); ++piece) {
        const std::size_t pieceStart = pieceEnd - piece->size();
        const std::size_t found = piece->rfind(byte);
        if (found != std::string_view::npos) return pieceStart + found;
        pieceEnd = pieceStart;
    }
    return std::string_view::npos;
}

// The offset of the first occurrence of the pattern in the joined pieces, or
// npos; also one that starts in one piece and ends in a later one.
std::size_t FindFirst(const std::vector<std::string_view>& pieces, std::string_view pattern) {
    const std::size_t overlap = pattern.size() - 1;
    std::string tail;  // the last `overlap` bytes before the current piece
    std::size_t offset = 0;
    for (std::string_view piece : pieces) {
        if (!tail.empty()) {
            const std::string joint = tail + std::string(piece.substr(0, overlap));
            const std::size_t found = joint.find(pattern);
            if (found < tail.size()) return offset - tail.size() + found;
        }
        const std::size_t found = piece.find(pattern);
        if (found != std::string_view::npos) return offset + found;
        tail += piece.substr(piece.size() > overlap ? piece.size() - overlap : 0);
        if (tail.size() > overlap) tail.erase(0, tail.size() - overlap);
        offset += piece.size();
    }
    return std::string_view::npos;
}

}  // namespace

std::string GeneralPropertiesBlock(std::string_view text, DocumentKind kind) {
    std::string_view before;
    std::string_view after;
    if (kind == DocumentKind::Rtf) {
        before = kRtfBlockStart;
        after = kRtfBlockEnd;
    } else if (kind == DocumentKind::Html) {
        before = kHtmlBlockStart;
        after = kHtmlBlockEnd;
    }
    std::string block;
    block.reserve(before.size() + text.size() + after.size());
    block += before;
    block += text;
    block += after;
    return block;
}

std::size_t GeneralPropertiesPosition(const std::vector<std::string_view>& pieces,
                                      DocumentKind kind) {
    std::size_t position = std::string_view::npos;
    switch (kind) {
        case DocumentKind::Rtf:
            position = FindLast(pieces, '}');
            break;
        case DocumentKind::Html:
            position = FindFirst(pieces, kHtmlBodyEnd);
            break;
        case DocumentKind::Other:
            return 0;
    }
    return position == std::string_view::npos ? TotalSize(pieces) : position;
}

std::vector<std::string_view> WithPieceInserted(const std::vector<std::string_view>& pieces,
                                                std::size_t offset, std::string_view inserted) {
    std::vector<std::string_view> result;
    result.reserve(pieces.size() + 2);
    std::size_t pieceStart = 0;
    bool placed = false;
    for (std::string_view piece : pieces) {
        if (!placed && offset < pieceStart + piece.size()) {
            const std::size_t split = offset - pieceStart;
            if (split > 0) result.push_back(piece.substr(0, split));
            result.push_back(inserted);
            result.push_back(piece.substr(split));
            placed = true;
        } else {
            result.push_back(piece);
        }
        pieceStart += piece.size();
    }
    if (!placed) result.push_back(inserted);
    return result;
}

}  // namespace rendalix::document
