#include "description/description_analysis.h"

#include <bitset>
#include <string>
#include <utility>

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

// The units of the lines with one separator each.
std::size_t LinesSize(const std::vector<std::u16string_view>& lines) {
    std::size_t size = 0;
    for (const std::u16string_view line : lines) size += line.size() + 1;
    return size;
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

// Whether a section name is "Picture" and the number (no leading zero),
// ignoring case as section look-ups do; the number goes to `number`.
bool IsPictureSectionName(std::u16string_view name, int& number) {
    constexpr std::u16string_view kPicture = u"Picture";
    if (name.size() <= kPicture.size() || name.size() > kPicture.size() + 2) return false;
    if (!NamesEqualIgnoringCase(name.substr(0, kPicture.size()), kPicture)) return false;
    const std::u16string_view digits = name.substr(kPicture.size());
    number = 0;
    for (const char16_t digit : digits) {
        if (digit < u'0' || digit > u'9') return false;
        number = number * 10 + (digit - u'0');
    }
    return digits.size() == 1 || digits.front() != u'0';
}

// Which of Picture0..Picture99 the file has a section for, found in one pass
// over the names, so that only those are looked up.
std::bitset<kPictureSectionCount> PictureSectionsPresent(const DescriptionFile& description) {
    std::bitset<kPictureSectionCount> present;
    int number = 0;
    for (const std::u16string_view name : description.SectionNames()) {
        if (IsPictureSectionName(name, number) && number < kPictureSectionCount) {
            present.set(static_cast<std::size_t>(number));
        }
    }
    return present;
}

// Fills a map afresh with entries made of the ones it held: their nodes and
// line vectors are reused, so that a run that analyses template after
// template allocates little once the first few are done.
class EntryRecycler {
  public:
    explicit EntryRecycler(BookmarkSectionMap& map) : map_(map) {
        spare_.reserve(map.size());
        while (!map.empty()) spare_.push_back(map.extract(map.begin()));
    }

    // Adds the entry unless the key has one already (which then stays);
    // whether it did.
    bool AddIfNew(std::u16string_view key, const std::vector<std::u16string_view>& lines) {
        const auto at = map_.lower_bound(key);
        if (at != map_.end() && at->first == key) return false;
        if (spare_.empty()) {
            map_.emplace_hint(at, key, lines);
            return true;
        }
        BookmarkSectionMap::node_type& entry = spare_.back();
        entry.key() = key;
        entry.mapped().assign(lines.begin(), lines.end());
        map_.insert(at, std::move(entry));
        spare_.pop_back();
        return true;
    }

  private:
    BookmarkSectionMap& map_;
    std::vector<BookmarkSectionMap::node_type> spare_;
};

// Adds the picture sections that have lines to the map (and the entries they
// made to `pictures`, when given) and returns the list of their "Bookmark"
// values, each followed by "," but the one of Picture99.
std::u16string AddPictureSections(EntryRecycler& map, const DescriptionFile& description,
                                  std::vector<PictureEntry>* pictures) {
    static_assert(kPictureSectionCount <= 100, "two digits at most");
    const std::bitset<kPictureSectionCount> present = PictureSectionsPresent(description);
    std::u16string pictureList;
    std::u16string section;
    for (int number = 0; number < kPictureSectionCount; ++number) {
        if (!present.test(static_cast<std::size_t>(number))) continue;
        SetPictureSectionName(section, number);
        const std::vector<std::u16string_view> lines = description.SectionLineViews(section);
        if (lines.empty()) continue;
        const std::u16string_view bookmark = KeyValueInLines(lines, u"Bookmark");
        pictureList += bookmark;
        if (number < kPictureSectionCount - 1) pictureList += u',';
        if (map.AddIfNew(bookmark, lines) && pictures != nullptr) {
            pictures->push_back(PictureEntry{bookmark, number});
        }
    }
    return pictureList;
}

// The general properties text; the picture sections go to the map.
std::u16string GeneralPropertiesAndPictures(EntryRecycler& map, const DescriptionFile& description,
                                            std::vector<PictureEntry>* pictures) {
    const std::vector<std::u16string_view> general = description.SectionLineViews(u"General");
    const std::vector<std::u16string_view> fileNames = description.SectionLineViews(u"FileNames");
    const std::vector<std::u16string_view> staticFiles =
        description.SectionLineViews(u"StaticFiles");
    const std::u16string pictureList = AddPictureSections(map, description, pictures);
    // All the room at once: a line may be as long as the file, and a text
    // that grew would hold it twice for a moment.
    std::u16string text;
    text.reserve(LinesSize(general) + LinesSize(fileNames) + LinesSize(staticFiles) +
                 pictureList.size() + 32);
    text += u'[';
    AppendLinesEachEndedBySemicolon(text, general);
    AppendLinesEachEndedBySemicolon(text, fileNames);
    AppendStaticFiles(text, staticFiles);
    if (!pictureList.empty()) {
        text += u"Pictures=";
        text += pictureList;
    }
    text += u']';
    return text;
}

void AddBookmarkSectionsTo(EntryRecycler& map, const DescriptionFile& description) {
    for (const std::u16string_view name : description.SectionNames()) {
        if (!IsBookmarkSectionName(name)) continue;
        const std::vector<std::u16string_view> lines = description.SectionLineViews(name);
        if (!lines.empty()) map.AddIfNew(name, lines);
    }
}

}  // namespace

void AnalyseDescription(BookmarkSectionMap& map, const DescriptionFile& description,
                        std::u16string& generalProperties) {
    EntryRecycler entries(map);
    generalProperties = GeneralPropertiesAndPictures(entries, description, nullptr);
}

void AnalyseDescriptionAndBookmarks(BookmarkSectionMap& map, const DescriptionFile& description,
                                    std::u16string& generalProperties,
                                    std::vector<PictureEntry>* pictures) {
    EntryRecycler entries(map);
    generalProperties = GeneralPropertiesAndPictures(entries, description, pictures);
    AddBookmarkSectionsTo(entries, description);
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
        // An existing key keeps its entry.
        std::vector<std::u16string_view> lines = description.SectionLineViews(name);
        if (!lines.empty()) map.try_emplace(name, std::move(lines));
    }
}

}  // namespace rendalix::description
