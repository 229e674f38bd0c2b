#include "description/description_analysis.h"

#include <string>

#include "platform/text_encoding.h"

namespace rendalix::description {

namespace {

constexpr int kPictureSectionCount = 100;

void AppendLinesEachEndedBySemicolon(std::u16string& text,
                                     const std::vector<std::u16string_view>& lines) {
    for (const std::u16string_view line : lines) {
        text += line;
        text += u';';
    }
}

// "StaticFiles=a,b,c;" when the section has lines, nothing otherwise.
void AppendStaticFiles(std::u16string& text, const std::vector<std::u16string_view>& lines) {
    if (lines.empty()) return;
    text += u"StaticFiles=";
    for (std::size_t i = 0; i < lines.size(); ++i) {
        text += lines[i];
        text += i + 1 < lines.size() ? u',' : u';';
    }
}

// "Picture" and the number, written into `name` (reused, so that looking up
// a hundred sections per template allocates nothing).
void SetPictureSectionName(std::u16string& name, int number) {
    name.assign(u"Picture");
    if (number >= 10) name += static_cast<char16_t>(u'0' + number / 10);
    name += static_cast<char16_t>(u'0' + number % 10);
}

// Adds the picture sections that have lines to the map and returns the list
// of their "Bookmark" values, each followed by "," but the one of Picture99.
std::u16string AddPictureSections(BookmarkSectionMap& map, const DescriptionFile& description) {
    static_assert(kPictureSectionCount <= 100, "two digits at most");
    std::u16string pictureList;
    std::u16string section;
    for (int number = 0; number < kPictureSectionCount; ++number) {
        SetPictureSectionName(section, number);
        std::vector<std::u16string> lines = description.ReadSectionLines(section);
        if (lines.empty()) continue;
        std::u16string bookmark = description.ReadKeyValue(section, u"Bookmark");
        pictureList += bookmark;
        if (number < kPictureSectionCount - 1) pictureList += u',';
        map.try_emplace(std::move(bookmark), std::move(lines));
    }
    return pictureList;
}

}  // namespace

void AnalyseDescription(BookmarkSectionMap& map, const DescriptionFile& description,
                        std::u16string& generalProperties) {
    map.clear();
    std::u16string text = u"[";
    AppendLinesEachEndedBySemicolon(text, description.SectionLineViews(u"General"));
    AppendLinesEachEndedBySemicolon(text, description.SectionLineViews(u"FileNames"));
    AppendStaticFiles(text, description.SectionLineViews(u"StaticFiles"));
    const std::u16string pictureList = AddPictureSections(map, description);
    if (!pictureList.empty()) {
        text += u"Pictures=";
        text += pictureList;
    }
    text += u']';
    generalProperties = std::move(text);
}

bool IsGeneralSectionName(std::u16string_view name) {
    return platform::EqualIgnoringAsciiCase(name, u"General") ||
           platform::EqualIgnoringAsciiCase(name, u"FileNames") ||
           platform::EqualIgnoringAsciiCase(name, u"StaticFiles");
}

bool IsBookmarkSectionName(std::u16string_view name) {
    return !IsGeneralSectionName(name) && !name.starts_with(u"Picture");
}

void AddBookmarkSections(BookmarkSectionMap& map, const DescriptionFile& description) {
    for (const std::u16string_view name : description.SectionNames()) {
        if (!IsBookmarkSectionName(name)) continue;
        std::u16string key(name);
        if (map.contains(key)) continue;
        std::vector<std::u16string> lines = description.ReadSectionLines(name);
        if (!lines.empty()) map.emplace(std::move(key), std::move(lines));
    }
}

}  // namespace rendalix::description
