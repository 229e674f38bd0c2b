#pragma once
// The RTF control words that start a destination: readers take the text of
// the group they stand in (up to its end) as something else than document
// text, or skip it. Which of them a reader skips differs from reader to
// reader, so all of them count.
#include <string_view>

namespace rendalix::document {

// Whether the letters of a control word (without its backslash and number)
// name a destination.
bool IsRtfDestinationWord(std::string_view letters);

}  // namespace rendalix::document
