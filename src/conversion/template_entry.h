#pragma once
#include <string>
#include <utility>

namespace rendalix::conversion {

// One template of the list: first = the display name (shown in the list and
// written into the log header), second = the full path of its description file.
using TemplateEntry = std::pair<std::u16string, std::u16string>;

}  // namespace rendalix::conversion
