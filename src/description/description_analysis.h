#pragma once
// The analysis of one description file: its general properties text and the
// bookmarks its sections describe.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "description/description_file.h"
#include "description/general_properties_text.h"

namespace rendalix::description {

// Bookmark name -> the lines of the section that describes it. Keys compare
// code unit by code unit as unsigned 16-bit numbers (std::u16string's order),
// case-sensitively. The first entry made for a key stays.
// Keys and lines are views into the description file that was analysed,
// which must outlive the map's use: a description's lines are never copied,
// however long they are.
using BookmarkSectionMap = std::map<std::u16string_view, std::vector<std::u16string_view>>;

// Empties the map and fills it with the picture sections Picture0..Picture99
// that have lines, keyed by their "Bookmark" value; replaces the text with the
// general properties text "[General lines;FileNames lines;StaticFiles=...;Pictures=...]",
// whose pieces point into the description too.
void AnalyseDescription(BookmarkSectionMap& map, const DescriptionFile& description,
                        GeneralPropertiesText& generalProperties);
// The map points into the description, which must outlive it.
void AnalyseDescription(BookmarkSectionMap& map, DescriptionFile&& description,
                        GeneralPropertiesText& generalProperties) = delete;

// A map entry that a picture section made: its key and the section's number
// (3 for "Picture3").
struct PictureEntry {
    std::u16string_view key;
    int number;
};

// AnalyseDescription followed by AddBookmarkSections, with the same result;
// the map's former entries lend their storage to the new ones. `pictures`,
// when given, gets the entries that picture sections made, in number order.
void AnalyseDescriptionAndBookmarks(BookmarkSectionMap& map, const DescriptionFile& description,
                                    GeneralPropertiesText& generalProperties,
                                    std::vector<PictureEntry>* pictures = nullptr);
// The map points into the description, which must outlive it.
void AnalyseDescriptionAndBookmarks(BookmarkSectionMap& map, DescriptionFile&& description,
                                    GeneralPropertiesText& generalProperties,
                                    std::vector<PictureEntry>* pictures = nullptr) = delete;

// True for a section name that is "General", "FileNames" or "StaticFiles",
// ignoring the case of A to Z over the whole name.
bool IsGeneralSectionName(std::u16string_view name);

// True for a section that describes a bookmark: neither one of the three
// general sections nor a name whose first seven characters are exactly "Picture".
bool IsBookmarkSectionName(std::u16string_view name);

// Adds every bookmark section that has lines to the map, in file order, keyed
// by its name as written; an existing key keeps its entry.
void AddBookmarkSections(BookmarkSectionMap& map, const DescriptionFile& description);
void AddBookmarkSections(BookmarkSectionMap& map, DescriptionFile&& description) = delete;

}  // namespace rendalix::description
