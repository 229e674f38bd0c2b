/*
 * Fills the template list from a folder or single paths and turns it into list box lines in the
 * same order, so that a selected line's number is also the index to erase.
 */
#include "front_end/template_list.h"

#include <utility>

#include "conversion/template_listing.h"

namespace rendalix::front_end {

TemplateList TemplatesOfFolder(std::u16string_view folder) {
    if (folder.empty()) return {};
    return conversion::ListTemplateFolder(folder);
}

conversion::TemplateEntry AddedTemplate(std::u16string path) {
    std::u16string name = path;
    return {std::move(name), std::move(path)};
}

bool RemoveSelectedTemplate(TemplateList& templates, std::optional<std::size_t> selected) {
    // With two entries a selection of 2 is refused: erase needs an element that exists.
    if (!selected || *selected >= templates.size()) return false;
    templates.erase(templates.begin() + static_cast<std::ptrdiff_t>(*selected));
    return true;
}

std::vector<std::u16string> ListLines(const TemplateList& templates) {
    std::vector<std::u16string> lines;
    lines.reserve(templates.size());
    for (const conversion::TemplateEntry& entry : templates) lines.push_back(entry.first);
    return lines;
}

}  // namespace rendalix::front_end
