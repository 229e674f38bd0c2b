#pragma once
// Reading RTF as its readers show it: the text of a bookmark content, and
// the groups whose text readers never show.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace rendalix::document {

// What decoding needs to know of the document around a content.
struct RtfTextContext {
    // "\'hh" and 8-bit bytes: Windows-1252 (the document's "\ansicpg" is 1252
    // or absent), or else each byte as the character of that number.
    bool windows1252 = true;
    // The "\ucN" in effect where the content starts: how many fallback
    // characters follow each "\uN". Negative: not known yet, and asked of
    // `unicodeSkipAtStart` when a "\uN" needs it (contents that set their
    // own "\ucN" first never do).
    int unicodeSkip = 1;
    std::function<int()> unicodeSkipAtStart;
};

// Whether "\'hh" and 8-bit bytes of the document are Windows-1252: its
// "\ansicpg" (in the header) is 1252, or it has none.
bool ReadsAsWindows1252(std::string_view document);
// The "\ucN" in effect at the offset (1 where none is set): one walk over the
// groups before it.
int UnicodeSkipAt(std::string_view document, std::size_t offset);

// The text a reader shows for the bytes: escaped characters ("\\", "\{",
// "\}", "\'hh", "\uN" with its fallback, "\~", "\_", "\-") and the control
// words that stand for a character ("\tab", "\emdash", "\lquote", "\par",
// ...) become their character; other control words, group braces, line
// ends and groups that readers skip show nothing.
std::u16string DecodedRtfText(std::string_view text, const RtfTextContext& context);

// The groups [open, end) whose text readers skip: destinations such as the
// font table, the style sheet, "\info", "\pict" and the field instructions,
// and those that "\*" marks as ignorable (but for bookmark groups and
// annotations). Headers, footers, footnotes and field results are shown.
// Outermost groups only, in document order; a group left open runs to the
// end.
struct RtfByteRange {
    std::size_t start;
    std::size_t end;
};
std::vector<RtfByteRange> RtfSkippedGroups(std::string_view document);

// Whether `offset` lies in one of the (ordered) ranges.
bool InRtfRanges(const std::vector<RtfByteRange>& ranges, std::size_t offset);

}  // namespace rendalix::document
