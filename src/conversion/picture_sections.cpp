#include "conversion/picture_sections.h"

#include <array>
#include <string_view>

namespace rendalix::conversion {

namespace {

char16_t AsciiLower(char16_t c) {
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

// The number of a section named "Picture0" to "Picture99" (any letter case,
// no leading zero), or -1.
int PictureNumber(std::u16string_view name) {
    constexpr std::u16string_view kPicture = u"picture";
    if (name.size() <= kPicture.size() || name.size() > kPicture.size() + 2) return -1;
    for (std::size_t i = 0; i < kPicture.size(); ++i) {
        if (AsciiLower(name[i]) != kPicture[i]) return -1;
    }
    const std::u16string_view digits = name.substr(kPicture.size());
    if (digits.size() == 2 && digits[0] == u'0') return -1;
    int number = 0;
    for (char16_t d : digits) {
        if (d < u'0' || d > u'9') return -1;
        number = number * 10 + (d - u'0');
    }
    return number;
}

}  // namespace

std::map<std::u16string, int, std::less<>> PictureSections(
    const description::DescriptionFile& description) {
    std::map<std::u16string, int, std::less<>> sections;
    // One pass over the names finds the picture sections there are, instead
    // of looking up all hundred names.
    const std::vector<std::u16string_view> names = description.SectionNames();
    std::array<bool, 100> pictures{};
    for (const std::u16string_view name : names) {
        const int number = PictureNumber(name);
        if (number >= 0) pictures[static_cast<std::size_t>(number)] = true;
    }
    for (int number = 0; number < 100; ++number) {
        if (!pictures[static_cast<std::size_t>(number)]) continue;
        const std::string digits = std::to_string(number);
        const std::u16string name = u"Picture" + std::u16string(digits.begin(), digits.end());
        if (description.SectionLineViews(name).empty()) continue;
        sections.try_emplace(description.ReadKeyValue(name, u"Bookmark"), number);
    }
    return sections;
}

}  // namespace rendalix::conversion
