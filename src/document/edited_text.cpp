/*
 * Keeps a text as a view plus a map of replacements keyed by start offset, and works out the
 * edited text only on request. Replace keeps the map's ranges disjoint, which lets the other
 * methods walk it once in order. ApplyEdits starts a new round of offsets, so views and offsets
 * taken before it no longer hold.
 */
#include "document/edited_text.h"

#include <iterator>
#include <utility>

namespace rendalix::document {

// The view is built from owned_, so owned_ must stay declared before text_.
EditedText::EditedText(std::string text)
    : owned_(std::make_unique<const std::string>(std::move(text))), text_(*owned_) {}

EditedText EditedText::Borrowing(std::string_view text) {
    EditedText edited;
    edited.text_ = text;
    return edited;
}

bool EditedText::Replace(std::size_t start, std::size_t end, std::string&& content) {
    const auto first = replacements_.lower_bound(start);
    if (first != replacements_.begin() && std::prev(first)->second.end > start) return false;
    auto last = first;
    for (; last != replacements_.end() && last->first <= end; ++last) {
        if (last->second.end > end) return false;
    }
    replacements_.erase(first, last);
    replacements_.emplace(start, Replacement{end, std::move(content)});
    return true;
}

bool EditedText::IsIntact(std::size_t start, std::size_t end) const {
    if (start >= end) return true;
    const auto atOrAfter = replacements_.lower_bound(start);
    // An earlier range that ends exactly at start doesn't overlap.
    if (atOrAfter != replacements_.begin() && std::prev(atOrAfter)->second.end > start) {
        return false;
    }
    if (atOrAfter != replacements_.end() && atOrAfter->first == start &&
        atOrAfter->second.end > start) {
        return false;
    }
    // An empty replacement at start or end stands outside the bytes: for [4, 8), one at 4 or 8
    // passes, one at 6 fails.
    const auto after = replacements_.upper_bound(start);
    return after == replacements_.end() || after->first >= end;
}

std::size_t EditedText::EditedOffset(std::size_t offset) const {
    std::size_t edited = offset;
    for (const auto& [start, replacement] : replacements_) {
        // An empty replacement at offset counts, since its content comes before that byte. With
        // [2, 5) replaced by one byte, offset 7 becomes 7 - 3 + 1 = 5.
        if (start > offset || (start == offset && replacement.end > start)) break;
        edited = edited - (replacement.end - start) + replacement.content.size();
    }
    return edited;
}

std::vector<std::string_view> EditedText::Pieces() const {
    const std::string_view text = text_;
    std::vector<std::string_view> pieces;
    // At most an untouched gap and a content for each replacement, plus the tail.
    pieces.reserve(2 * replacements_.size() + 1);
    std::size_t offset = 0;
    for (const auto& [start, replacement] : replacements_) {
        if (start > offset) pieces.push_back(text.substr(offset, start - offset));
        if (!replacement.content.empty()) pieces.push_back(replacement.content);
        offset = replacement.end;
    }
    if (offset < text.size()) pieces.push_back(text.substr(offset));
    return pieces;
}

std::string EditedText::Joined() const {
    return JoinPieces(Pieces());
}

void EditedText::ApplyEdits() {
    if (replacements_.empty()) return;
    // Joined before anything is cleared, because the pieces point into replacements_ and the old
    // text.
    auto edited = std::make_unique<const std::string>(Joined());
    replacements_.clear();
    owned_ = std::move(edited);
    text_ = *owned_;
}

std::string JoinPieces(const std::vector<std::string_view>& pieces) {
    std::size_t size = 0;
    for (std::string_view piece : pieces) size += piece.size();
    std::string joined;
    joined.reserve(size);
    for (std::string_view piece : pieces) joined += piece;
    return joined;
}

}  // namespace rendalix::document
