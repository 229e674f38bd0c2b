/*
 * Adds up the pieces' lengths and joins them into one string, reserving that sum first so that
 * appending never has to reallocate.
 */
#include "description/general_properties_text.h"

namespace rendalix::description {

std::size_t GeneralPropertiesText::Size() const {
    std::size_t size = 0;
    for (const std::u16string_view piece : pieces_) size += piece.size();
    return size;
}

std::u16string GeneralPropertiesText::Joined() const {
    std::u16string text;
    text.reserve(Size());
    for (const std::u16string_view piece : pieces_) text += piece;
    return text;
}

}  // namespace rendalix::description
