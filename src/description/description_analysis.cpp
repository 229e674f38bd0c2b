#include "description/description_analysis.h"

#include <bitset>
#include <string>
#include <utility>

#include "platform/text_encoding.h"

namespace rendalix::description {

namespace {

constexpr int kPictureSectionCount = 100;

void AppendLinesEachEndedBySemicolon(GeneralPropertiesText& text,
                                     const std::vector<std::u16string_view>& lines) {
    for (const std::u16string_view line : lines) {
        text.Append(line);
        text.Append(u";");
    }
}

// "StaticFiles=a,b,c;" when the section has lines, nothing otherwise.
void AppendStaticFiles(GeneralPropertiesText& text, const std::vector<std::u16string_view>& lines) {
    if (lines.empty()) return;
    text.Append(u"StaticFiles=");
    for (std::size_t i = 0; i < lines.size(); ++i) {
        text.Append(lines[i]);
        text.Append(i + 1 < lines.size() ? u"," : u";");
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
// made to `pictures`, when given), and appends "Pictures=" and their
// "Bookmark" values to the text, each followed by "," but the one of
// Picture99, when there is one.
void AddPictureSections(EntryRecycler& map, const DescriptionFile& description,
                        GeneralPropertiesText& text, std::vector<PictureEntry>* pictures) {
    static_assert(kPictureSectionCount <= 100, "two digits at most");
    const std::bitset<kPictureSectionCount> present = PictureSectionsPresent(description);
    bool listed = false;
    std::u16string section;
    for (int number = 0; number < kPictureSectionCount; ++number) {
        if (!present.test(static_cast<std::size_t>(number))) continue;
        SetPictureSectionName(section, number);
        const std::vector<std::u16string_view> lines = description.SectionLineViews(section);
        if (lines.empty()) continue;
        const std::u16string_view bookmark = KeyValueInLines(lines, u"Bookmark");
        // A "Bookmark" value that is empty lists only its comma, and none
        // for Picture99: the list is what its values and separators spell.
        const bool separated = number < kPictureSectionCount - 1;
        if (!listed && (!bookmark.empty() || separated)) {
            text.Append(u"Pictures=");
            listed = true;
        }
        text.Append(bookmark);
        if (separated) text.Append(u",");
        if (map.AddIfNew(bookmark, lines) && pictures != nullptr) {
            pictures->push_back(PictureEntry{bookmark, number});
        }
    }
}

// The general properties text; the picture sections go to the map.
void GeneralPropertiesAndPictures(EntryRecycler& map, const DescriptionFile& description,
                                  GeneralPropertiesText& text,
                                  std::vector<PictureEntry>* pictures) {
    text.Clear();
    text.Append(u"[");
    AppendLinesEachEndedBySemicolon(text, description.SectionLineViews(u"General"));
    AppendLinesEachEndedBySemicolon(text, description.SectionLineViews(u"FileNames"));
    AppendStaticFiles(text, description.SectionLineViews(u"StaticFiles"));
    AddPictureSections(map, description, text, pictures);
    text.Append(u"]");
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
                        GeneralPropertiesText& generalProperties) {
    EntryRecycler entries(map);
    GeneralPropertiesAndPictures(entries, description, generalProperties, nullptr);
}

void AnalyseDescriptionAndBookmarks(BookmarkSectionMap& map, const DescriptionFile& description,
                                    GeneralPropertiesText& generalProperties,
                                    std::vector<PictureEntry>* pictures) {
    EntryRecycler entries(map);
    GeneralPropertiesAndPictures(entries, description, generalProperties, pictures);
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
