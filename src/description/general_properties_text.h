#pragma once
// The general properties text of a description, kept as pieces.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace rendalix::description {

// "[General lines;FileNames lines;StaticFiles=...;Pictures=...]" as
// consecutive pieces: views into the analysed description (its lines and
// picture bookmark names) and fixed separators. A line may be as long as its
// file, so the text is turned into document bytes straight from the pieces
// and never joined on a conversion's way. The description must outlive the
// pieces' use.
class GeneralPropertiesText {
  public:
    GeneralPropertiesText() = default;
    // A text of one piece, which must outlive this object's use.
    explicit GeneralPropertiesText(std::u16string_view whole) { Append(whole); }

    const std::vector<std::u16string_view>& Pieces() const { return pieces_; }
    // Code units over all pieces.
    std::size_t Size() const;
    // The text as one string, for comparing and showing it.
    std::u16string Joined() const;

    // Keeps the room of the pieces' list for the next template.
    void Clear() { pieces_.clear(); }
    // Empty pieces are left out.
    void Append(std::u16string_view piece) {
        if (!piece.empty()) pieces_.push_back(piece);
    }

  private:
    std::vector<std::u16string_view> pieces_;
};

}  // namespace rendalix::description
