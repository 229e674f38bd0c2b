#pragma once
#include <string_view>
#include <vector>

#include "conversion/template_entry.h"

namespace rendalix::conversion {

// The entries of a folder whose names end in ".ini" in any letter case, not
// recursive, sorted by name with A-Z folded to a-z (ties in byte order).
// first = the name, second = the full path. A name holding a "\" is left
// out: every path the engine is given reads it as a separator, so such a
// file could not be opened. `listed`, when given, tells whether the folder
// could be listed.
std::vector<TemplateEntry> ListTemplateFolder(std::u16string_view folder, bool* listed = nullptr);

// The order of that listing: whether name a comes before name b.
bool ComesBeforeInNameOrder(std::u16string_view a, std::u16string_view b);

}  // namespace rendalix::conversion
