/*
 * Maps bookmark names to section names in two passes over the description, numbered picture
 * sections first and bookmark sections after, both feeding one map in which the first entry for a
 * name stays.
 */
#include "conversion/describing_sections.h"

#include <string_view>

#include "description/description_analysis.h"

namespace rendalix::conversion {

std::map<std::u16string, std::u16string> DescribingSections(
    const description::DescriptionFile& description) {
    std::map<std::u16string, std::u16string> sections;
    for (int number = 0; number <= 99; ++number) {
        const std::string digits = std::to_string(number);
        const std::u16string name = u"Picture" + std::u16string(digits.begin(), digits.end());
        if (description.SectionLineViews(name).empty()) continue;
        // Numbers rise from 0, so when Picture3 and Picture7 name the same bookmark, try_emplace
        // keeps Picture3.
        sections.try_emplace(description.ReadKeyValue(name, u"Bookmark"), name);
    }
    for (const std::u16string_view name : description.SectionNames()) {
        if (!description::IsBookmarkSectionName(name)) continue;
        if (description.SectionLineViews(name).empty()) continue;
        sections.try_emplace(std::u16string(name), std::u16string(name));
    }
    return sections;
}

}  // namespace rendalix::conversion
