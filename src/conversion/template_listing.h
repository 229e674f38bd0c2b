#pragma once
#include <string_view>
#include <vector>

#include "conversion/template_entry.h"

namespace rendalix::conversion {

// The entries of a folder whose names end in ".ini" in any letter case, not
// recursive, sorted by name with A-Z folded to a-z (ties in byte order).
// first = the name, second = the full path.
std::vector<TemplateEntry> ListTemplateFolder(std::u16string_view folder);

}  // namespace rendalix::conversion
