#pragma once
// Template documents and bookmark maps of a chosen size for the benchmarks
// and the template generator: RTF that is mostly hex picture data, as
// documents with embedded pictures are, and HTML with base64 pictures.
#include <cstddef>
#include <string>
#include <vector>

#include "description/description_analysis.h"
#include "support/owned_sections.h"

namespace rendalix::bench {

// "B00001", "B00002", ...: short, so that a description file with thousands
// of sections stays within the profile reader's 32,766 characters of names.
std::string BookmarkName(std::size_t index);

// About `size` bytes (never less than the text around the bookmarks needs):
// paragraphs holding the bookmarks 0 .. bookmarks - 1 in order, with up to
// ten pictures between them that make up the rest of the size.
std::string RtfDocument(std::size_t size, std::size_t bookmarks);
std::string HtmlDocument(std::size_t size, std::size_t anchors);

// The lines a description section gives a bookmark.
std::vector<std::u16string> SectionLines(std::size_t bookmark, std::size_t lines);

// A template's description file: [General], [FileNames] naming the document,
// [StaticFiles], then a section of four lines per bookmark, the first ten as
// picture sections.
std::string DescriptionText(const std::string& documentFile, bool html, std::size_t bookmarks,
                            const std::vector<std::string>& staticFiles);

// Every bookmark 0 .. bookmarks - 1 with `lines` section lines, and the
// storage they point into.
testing::OwnedSections SectionMap(std::size_t bookmarks, std::size_t lines);

}  // namespace rendalix::bench
