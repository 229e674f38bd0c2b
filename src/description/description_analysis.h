#pragma once
// The analysis of one description file: its general properties text and the
// bookmarks its sections describe.
#include <map>
#include <string>
#include <vector>

#include "description/description_file.h"

namespace rendalix::description {

// Bookmark name -> the lines of the section that describes it. Keys compare
// code unit by code unit as unsigned 16-bit numbers (std::u16string's order),
// case-sensitively. The first entry made for a key stays.
using BookmarkSectionMap = std::map<std::u16string, std::vector<std::u16string>>;

// Empties the map and fills it with the picture sections Picture0..Picture99
// that have lines, keyed by their "Bookmark" value; replaces the text with the
// general properties text "[General lines;FileNames lines;StaticFiles=...;Pictures=...]".
void AnalyseDescription(BookmarkSectionMap& map, const DescriptionFile& description,
                        std::u16string& generalProperties);

// AnalyseDescription followed by AddBookmarkSections, with the same result;
// the map's former entries lend their storage to the new ones.
void AnalyseDescriptionAndBookmarks(BookmarkSectionMap& map, const DescriptionFile& description,
                                    std::u16string& generalProperties);

// True for a section name that is "General", "FileNames" or "StaticFiles",
// ignoring the case of A to Z over the whole name.
bool IsGeneralSectionName(std::u16string_view name);

// True for a section that describes a bookmark: neither one of the three
// general sections nor a name whose first seven characters are exactly "Picture".
bool IsBookmarkSectionName(std::u16string_view name);

// Adds every bookmark section that has lines to the map, in file order, keyed
// by its name as written; an existing key keeps its entry.
void AddBookmarkSections(BookmarkSectionMap& map, const DescriptionFile& description);

}  // namespace rendalix::description
