// Fuzzes the description file reader and the description analysis.
//
// Input: the bytes of a description file, in any encoding the reader accepts.
// Checks that the three reads give well-formed answers, that section and key
// names match whatever the case of A to Z, and that the general properties
// text and the bookmark map are exactly what the sections' lines compose.
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "description/description_analysis.h"
#include "description/description_file.h"
#include "fuzz_support.h"

namespace {

using rendalix::description::BookmarkSectionMap;
// The expected map owns its keys and lines; the analysis's points into the file.
using OwnedMap = std::map<std::u16string, std::vector<std::u16string>>;
using rendalix::description::DescriptionFile;
using rendalix::fuzz::Check;
using rendalix::fuzz::Fail;
using rendalix::fuzz::Printable;

using Lines = std::vector<std::u16string>;

char16_t AsciiLower(char16_t c) {
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
}
// a to z become A to Z and the other way round: one look-up in the other
// case covers both directions.
char16_t SwappedCase(char16_t c) {
    if (c >= u'a' && c <= u'z') return static_cast<char16_t>(c - u'a' + u'A');
    return AsciiLower(c);
}

std::u16string WithCase(std::u16string_view text, char16_t (*change)(char16_t)) {
    std::u16string changed(text);
    for (char16_t& c : changed) c = change(c);
    return changed;
}

bool EqualsIgnoringAsciiCase(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
    }
    return true;
}

// A delivered line is one line of the file: never empty, never holding a NUL
// (the profile reader ends every line with one) or a line feed.
void CheckDeliveredLines(const Lines& lines, std::u16string_view section) {
    for (const std::u16string& line : lines) {
        if (line.empty()) Fail("empty line delivered for section [" + Printable(section) + "]");
        if (line.find(u'\0') != std::u16string::npos || line.find(u'\n') != std::u16string::npos) {
            Fail("line with NUL or LF in section [" + Printable(section) + "]: " + Printable(line));
        }
    }
}

// The key of a delivered line: the text before its first "=".
std::u16string_view KeyOf(std::u16string_view line) {
    return line.substr(0, line.find(u'='));
}

// Every key of the section reads the same whatever the case of A to Z, and
// its value is a piece of one of the section's lines, without NUL or LF. Only
// the first keys are tried.
void CheckKeyValues(const DescriptionFile& file, std::u16string_view section, const Lines& lines) {
    constexpr std::size_t kKeysTried = 8;
    for (std::size_t i = 0; i < lines.size() && i < kKeysTried; ++i) {
        const std::u16string_view key = KeyOf(lines[i]);
        const std::u16string value = file.ReadKeyValue(section, key);
        if (value !=
            file.ReadKeyValue(WithCase(section, SwappedCase), WithCase(key, SwappedCase))) {
            Fail("key " + Printable(key) + " of [" + Printable(section) +
                 "] reads differently in another letter case");
        }
        Check(
            value.find(u'\0') == std::u16string::npos && value.find(u'\n') == std::u16string::npos,
            "a key value holds a NUL or LF");
        bool inSomeLine = false;
        for (const std::u16string& other : lines) {
            if (other.find(value) != std::u16string::npos) {
                inSomeLine = true;
                break;
            }
        }
        if (!inSomeLine) {
            Fail("value " + Printable(value) + " of key " + Printable(key) +
                 " is in no line of its section");
        }
    }
}

// The letter-case and key checks cost a few reads each; only the first
// sections get them, to keep inputs with many sections from slowing the fuzzer.
void CheckSections(const DescriptionFile& file) {
    constexpr std::size_t kSectionsCrossChecked = 16;
    const Lines names = file.ReadSectionNames();
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::u16string& name = names[i];
        Check(!name.empty(), "an empty section name was listed");
        const Lines lines = file.ReadSectionLines(name);
        CheckDeliveredLines(lines, name);
        if (i >= kSectionsCrossChecked) continue;
        if (lines != file.ReadSectionLines(WithCase(name, SwappedCase))) {
            Fail("section [" + Printable(name) + "] reads differently in another letter case");
        }
        CheckKeyValues(file, name, lines);
    }
}

// "Picture0" to "Picture99", made once.
const std::vector<std::u16string>& PictureSectionNames() {
    static const std::vector<std::u16string> names = [] {
        std::vector<std::u16string> made;
        for (int number = 0; number <= 99; ++number) {
            const std::string digits = std::to_string(number);
            made.push_back(u"Picture" + std::u16string(digits.begin(), digits.end()));
        }
        return made;
    }();
    return names;
}

// The number of a name that is one of "Picture0" to "Picture99" when the case
// of A to Z is ignored.
std::optional<std::size_t> PictureNumber(std::u16string_view name) {
    if (name.size() < 8 || name.size() > 9) return std::nullopt;
    if (!EqualsIgnoringAsciiCase(name.substr(0, 7), u"Picture")) return std::nullopt;
    const std::u16string_view digits = name.substr(7);
    std::size_t number = 0;
    for (char16_t digit : digits) {
        if (digit < u'0' || digit > u'9') return std::nullopt;
        number = number * 10 + static_cast<std::size_t>(digit - u'0');
    }
    if (digits.size() == 2 && digits[0] == u'0') return std::nullopt;  // "Picture07"
    return number;
}

// The general properties text and picture map, composed from the file's
// reads as the analysis is meant to compose them.
struct Analysis {
    OwnedMap map;
    std::u16string text;
};

Analysis ExpectedAnalysis(const DescriptionFile& file) {
    Analysis expected;
    std::u16string& text = expected.text;
    text = u"[";
    for (const char16_t* section : {u"General", u"FileNames"}) {
        for (const std::u16string& line : file.ReadSectionLines(section)) text += line + u";";
    }
    const Lines staticFiles = file.ReadSectionLines(u"StaticFiles");
    if (!staticFiles.empty()) {
        text += u"StaticFiles=";
        for (std::size_t i = 0; i < staticFiles.size(); ++i) {
            text += staticFiles[i];
            text += i + 1 < staticFiles.size() ? u"," : u";";
        }
    }
    // Only picture sections that the section list names can have lines; the
    // analysis itself tries all hundred names.
    std::bitset<100> listed;
    for (const std::u16string& name : file.ReadSectionNames()) {
        if (const std::optional<std::size_t> number = PictureNumber(name)) listed.set(*number);
    }
    std::u16string pictures;
    for (std::size_t number = 0; number <= 99; ++number) {
        if (!listed[number]) continue;
        const std::u16string& section = PictureSectionNames()[number];
        const Lines lines = file.ReadSectionLines(section);
        if (lines.empty()) continue;
        const std::u16string bookmark = file.ReadKeyValue(section, u"Bookmark");
        pictures += bookmark;
        if (number < 99) pictures += u",";
        expected.map.try_emplace(bookmark, lines);
    }
    if (!pictures.empty()) text += u"Pictures=" + pictures;
    text += u"]";
    return expected;
}

// The map after the bookmark sections of the file are added to it.
OwnedMap WithBookmarkSections(OwnedMap map, const DescriptionFile& file) {
    for (const std::u16string& name : file.ReadSectionNames()) {
        const bool general = EqualsIgnoringAsciiCase(name, u"General") ||
                             EqualsIgnoringAsciiCase(name, u"FileNames") ||
                             EqualsIgnoringAsciiCase(name, u"StaticFiles");
        if (general || name.starts_with(u"Picture")) continue;
        const Lines lines = file.ReadSectionLines(name);
        if (!lines.empty()) map.try_emplace(name, lines);
    }
    return map;
}

OwnedMap Owned(const BookmarkSectionMap& map) {
    OwnedMap owned;
    for (const auto& [key, lines] : map) {
        owned.emplace(std::u16string(key), std::vector<std::u16string>(lines.begin(), lines.end()));
    }
    return owned;
}

void CheckAnalysis(const DescriptionFile& file) {
    // Left-overs of a previous template, which the analysis must drop.
    BookmarkSectionMap map{{u"\x01previous", {u"stale=1"}}};
    rendalix::description::GeneralPropertiesText pieces(u"previous text");
    rendalix::description::AnalyseDescription(map, file, pieces);
    const std::u16string text = pieces.Joined();

    Check(text.size() >= 2 && text.front() == u'[' && text.back() == u']',
          "the general properties text is not enclosed in [ and ]");
    const Analysis expected = ExpectedAnalysis(file);
    if (text != expected.text) {
        Fail("general properties text " + Printable(text) + " should be " +
             Printable(expected.text));
    }
    Check(Owned(map) == expected.map, "the picture map is not the one the picture sections give");

    rendalix::description::AddBookmarkSections(map, file);
    Check(Owned(map) == WithBookmarkSections(expected.map, file),
          "the bookmark sections were not added to the map as the section list gives them");
    for (const auto& [key, lines] : map) {
        if (lines.empty()) Fail("map entry " + Printable(key) + " has no lines");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const DescriptionFile file = DescriptionFile::FromBytes(rendalix::fuzz::AsBytes(data, size));
    CheckSections(file);
    CheckAnalysis(file);
    return 0;
}
