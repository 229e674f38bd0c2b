#pragma once
// A text with replacements of some of its byte ranges, kept beside the text
// until the edited text is needed, so that no replacement moves the bytes
// after it. Offsets are always offsets into the unedited text.
#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace rendalix::document {

class EditedText {
  public:
    // Edits a text of its own.
    explicit EditedText(std::string text);
    // Edits bytes that it doesn't own; they must stay until this is gone.
    static EditedText Borrowing(std::string_view text);

    // The text the replacements apply to.
    std::string_view Unedited() const { return text_; }
    bool HasEdits() const { return !replacements_.empty(); }

    // Replaces the bytes [start, end) as the earlier replacements left them.
    // Earlier replaced ranges within [start, end) vanish with it, empty ones
    // at start or end too (they stand between the bytes start - 1 and end).
    // Returns false and changes nothing (`content` is left as it is) when
    // [start, end) cuts through an earlier replaced range.
    bool Replace(std::size_t start, std::size_t end, std::string&& content);

    // Whether the bytes [start, end) stand in the edited text unchanged and
    // next to each other: no replaced range overlaps them and no replacement
    // of an empty range sits between two of them.
    bool IsIntact(std::size_t start, std::size_t end) const;

    // Where the byte at `offset`, which no replacement touched, stands in the
    // edited text (an offset at the text's end: the edited text's end).
    std::size_t EditedOffset(std::size_t offset) const;

    // The edited text, as consecutive pieces that point into this object.
    std::vector<std::string_view> Pieces() const;
    // The edited text as one string.
    std::string Joined() const;
    // Makes the edited text the unedited one; all offsets change.
    void ApplyEdits();

  private:
    struct Replacement {
        std::size_t end;
        std::string content;
    };

    EditedText() = default;

    std::unique_ptr<const std::string> owned_;         // a stable address, whatever moves
    std::string_view text_;                            // owned_ or borrowed bytes
    std::map<std::size_t, Replacement> replacements_;  // by start, disjoint
};

// The pieces as one string, built with one allocation.
std::string JoinPieces(const std::vector<std::string_view>& pieces);

}  // namespace rendalix::document
