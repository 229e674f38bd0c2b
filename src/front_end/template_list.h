#pragma once
// The template list: the templates one CONVERT! converts, in list order.
// Line i of the list box shows entry i's display name. Entries may repeat:
// nothing checks for duplicates or for the file's existence or kind.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "conversion/template_entry.h"

namespace rendalix::front_end {

using TemplateList = std::vector<conversion::TemplateEntry>;

// The ".ini" files of the folder (any letter case, not recursive), in name
// order, each shown by its name. Empty for an empty folder path or a folder
// that can't be listed.
TemplateList TemplatesOfFolder(std::u16string_view folder);

// A single file added to the list: shown by its full path.
conversion::TemplateEntry AddedTemplate(std::u16string path);

// Removes the entry of the selected line; false (nothing removed) when no
// line is selected or the selection lies beyond the list.
bool RemoveSelectedTemplate(TemplateList& templates, std::optional<std::size_t> selected);

// The list box's lines: each entry's display name.
std::vector<std::u16string> ListLines(const TemplateList& templates);

}  // namespace rendalix::front_end
