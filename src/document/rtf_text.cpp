#include "document/rtf_text.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <numeric>

#include "document/narrow_text.h"
#include "document/rtf_tokens.h"
#include "platform/text_encoding.h"

namespace rendalix::document {

namespace {

bool IsLetter(char byte) {
    return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z');
}

// Destinations whose text readers don't show (the font, colour and other
// tables, document information, pictures and objects, field instructions,
// list helpers). Index and table-of-contents entries ("\xe", "\tc") are shown as
// the entry's text.
bool IsSkippedDestination(std::string_view word) {
    // The list is not in strict alphabetical order ("docvar" stands before "doccomm"), so it is
    // searched from end to end; a binary search could miss entries. The array size has to follow
    // the number of entries.
    static constexpr std::array<std::string_view, 60> kSkipped = {
        "atnauthor",  "atndate",      "atnicn",
        "atnid",      "atnparent",    "atnref",
        "atrfend",    "atrfstart",    "author",
        "buptim",     "category",     "colorschememapping",
        "colortbl",   "comment",      "company",
        "creatim",    "datastore",    "defchp",
        "defpap",     "docvar",       "doccomm",
        "falt",       "fldinst",      "filetbl",
        "fontemb",    "fontfile",     "fonttbl",
        "generator",  "hlinkbase",    "info",
        "keywords",   "latentstyles", "listoverridetable",
        "listtable",  "listtext",     "manager",
        "nonshppict", "objalias",     "objclass",
        "objdata",    "objname",      "objsect",
        "objtime",    "operator",     "panose",
        "pict",       "pn",           "pntext",
        "printim",    "revtbl",       "revtim",
        "rsidtbl",    "shpinst",      "shprslt",
        "sn",         "stylesheet",   "subject",
        "sv",         "themedata",    "title"};
    return std::find(kSkipped.begin(), kSkipped.end(), word) != kSkipped.end();
}

bool IsBookmarkKeyword(std::string_view word) {
    return word == "bkmkstart" || word == "bkmkend";
}

// "\*" marks a destination that a reader who doesn't know it skips; these
// are the ones readers know and show: fields and their results, headers,
// footers, footnotes, annotations, shape text and the Unicode half of
// "\upr". Bookmark groups are asked about apart.
bool IsShownIgnorable(std::string_view word) {
    static constexpr std::array<std::string_view, 15> kShown = {
        "annotation", "field",   "fldrslt", "footer",  "footerf", "footerl", "footerr", "footnote",
        "header",     "headerf", "headerl", "headerr", "shptxt",  "ud",      "upr"};
    return std::find(kShown.begin(), kShown.end(), word) != kShown.end();
}

// Whether the control word `word` (after "\*" when `ignorable`) makes
// readers skip the rest of its group; bookmark groups as `markersSkipped`
// says. As readers take them, such words count wherever they stand in the
// group: what comes before them is shown.
bool StartsSkippedGroup(std::string_view word, bool ignorable, bool markersSkipped) {
    // Asked before the "\*" test: bookmark keywords are not among the shown words, so
    // "\*\bkmkstart" would otherwise always count as skipped. The decoder passes true, to keep
    // marker names out of the text; RtfSkippedGroups passes false, so that markers make no range.
    if (IsBookmarkKeyword(word)) return markersSkipped;
    // "\*\foo" skips its group while a plain "\foo" does not; "\pict" skips with or without "\*".
    return IsSkippedDestination(word) || (ignorable && !IsShownIgnorable(word));
}

// Control words that stand for a character.
char16_t CharacterWord(std::string_view word) {
    struct Named {
        std::string_view word;
        char16_t character;
    };
    static constexpr std::array<Named, 17> kCharacters = {{
        {"tab", u'\t'},
        {"par", u'\n'},
        {"line", u'\n'},
        {"emdash", u'\u2014'},
        {"endash", u'\u2013'},
        {"emspace", u'\u2003'},
        {"enspace", u'\u2002'},
        {"qmspace", u'\u2005'},
        {"bullet", u'\u2022'},
        {"lquote", u'\u2018'},
        {"rquote", u'\u2019'},
        {"ldblquote", u'\u201C'},
        {"rdblquote", u'\u201D'},
        {"zwj", u'\u200D'},
        {"zwnj", u'\u200C'},
        {"ltrmark", u'\u200E'},
        {"rtlmark", u'\u200F'},
    }};
    for (const Named& named : kCharacters) {
        if (named.word == word) return named.character;
    }
    // Zero stands for "no such word"; no entry of the table maps to it.
    return 0;
}

char16_t ControlSymbolCharacter(char symbol) {
    switch (symbol) {
        case '\\':
        case '{':
        case '}':
            return static_cast<char16_t>(symbol);
        case '~':
            return u'\u00A0';
        case '_':
            return u'\u2011';
        case '-':
            return u'\u00AD';
        case '\r':
        case '\n':
            return u'\n';  // "\" before a line end is a paragraph
        default:
            return 0;
    }
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Bytes as characters: Windows-1252 or each byte as its number.
class ByteCharacters {
  public:
    explicit ByteCharacters(bool windows1252) {
        // Every byte starts as the character of its own number, which is already right for
        // Windows-1252 outside 0x80 to 0x9F. Just those 32 entries are replaced below, through one
        // conversion call for the whole row.
        std::iota(table_.begin(), table_.end(), char16_t{0});
        if (!windows1252) return;
        std::string high(32, '\0');
        for (int b = 0; b < 32; ++b) high[b] = static_cast<char>(0x80 + b);
        const std::u16string decoded = platform::Windows1252ToUtf16(high);
        for (int b = 0; b < 32 && b < static_cast<int>(decoded.size()); ++b) {
            table_[0x80 + b] = decoded[b];
        }
    }
    // The cast comes first because char may be signed: byte 0x93 would otherwise be a negative
    // index.
    char16_t operator()(char byte) const { return table_[static_cast<unsigned char>(byte)]; }

  private:
    std::array<char16_t, 256> table_{};
};

// Decodes one content in one pass. The context is held by reference and must outlive the decoder.
// Group settings are copied on "{" and put back on "}", while the fallback count belongs to no
// group and ends at either brace.
class RtfTextDecoder {
  public:
    RtfTextDecoder(std::string_view text, const RtfTextContext& context)
        : text_(text), bytes_(context.windows1252), context_(context) {
        group_.unicodeSkip = context.unicodeSkip;
    }

    std::u16string Decoded() {
        // Plain bytes and tokens each yield at most one character, so the input's length is enough
        // room for the output.
        out_.reserve(text_.size());
        std::size_t end = 0;
        for (std::size_t at = NextRtfSpecialByte(text_, 0); at < text_.size();
             at = NextRtfSpecialByte(text_, end)) {
            // Plain text lies between the end of one token and the start of the next. In "a\tab b"
            // the calls are Text(0, 1), the token from 1 to 6 with its space, then Text(6, 7).
            Text(end, at);
            const RtfToken token = RtfTokenAt(text_, at);
            Token(at, token);
            end = token.end;
        }
        Text(end, text_.size());
        return std::move(out_);
    }

  private:
    struct Group {
        bool skipped = false;
        int unicodeSkip = 1;
        bool ignorable = false;  // a "\*" waits for its word
    };

    void Emit(char16_t c) {
        if (group_.skipped) return;
        if (fallbackLeft_ > 0) {
            --fallbackLeft_;
            return;
        }
        out_ += c;
    }

    void Text(std::size_t from, std::size_t to) {
        for (std::size_t p = from; p < to; ++p) {
            const char byte = text_[p];
            // Raw line ends are layout of the RTF source; they neither show nor use up a fallback
            // character.
            if (byte == '\r' || byte == '\n') continue;
            Emit(bytes_(byte));
        }
    }

    void Token(std::size_t at, const RtfToken& token) {
        if (token.kind == RtfTokenKind::Open) {
            open_.push_back(group_);
            // Cleared after the outer state is saved, so a "\*" waits for a word of its own group
            // and not for one in a group opened in between.
            group_.ignorable = false;
            fallbackLeft_ = 0;
            return;
        }
        if (token.kind == RtfTokenKind::Close) {
            // A content may close groups that were opened before it. Such a "}" has nothing to
            // restore, and the current state carries on.
            if (!open_.empty()) {
                group_ = open_.back();
                open_.pop_back();
            }
            fallbackLeft_ = 0;
            return;
        }
        if (at + 1 >= text_.size()) return;  // a lone backslash at the end
        const char next = text_[at + 1];
        if (next == '*') {
            group_.ignorable = true;
            return;
        }
        if (IsLetter(next)) {
            Word(RtfControlWordAt(text_, at));
            return;
        }
        if (next == '\'') {
            // Both digits must be present and valid, or nothing is emitted. "\'97" gives 9 * 16 +
            // 7 = 151, which is the em dash in Windows-1252.
            const int high = at + 2 < text_.size() ? HexValue(text_[at + 2]) : -1;
            const int low = at + 3 < text_.size() ? HexValue(text_[at + 3]) : -1;
            if (high >= 0 && low >= 0) Emit(bytes_(static_cast<char>(high * 16 + low)));
            return;
        }
        if (const char16_t c = ControlSymbolCharacter(next)) Emit(c);
    }

    void Word(const RtfControlWord& word) {
        // Set here and never cleared by a later word: only the closing brace, by restoring the
        // outer state, makes text show again.
        if (StartsSkippedGroup(word.name, group_.ignorable, true)) group_.skipped = true;
        group_.ignorable = false;
        if (word.name == "uc" && word.hasNumber) {
            // A negative number becomes 0, since a negative count means "not known yet" to
            // UnicodeSkip and would bring back the starting count.
            group_.unicodeSkip = static_cast<int>(std::max(0L, word.number));
            return;
        }
        if (word.name == "u" && word.hasNumber) {
            Emit(static_cast<char16_t>(static_cast<std::uint16_t>(word.number)));
            // Inside a skipped group no fallback needs counting, which also spares the call that
            // looks up the starting count.
            if (!group_.skipped) fallbackLeft_ = UnicodeSkip();
            return;
        }
        if (const char16_t c = CharacterWord(word.name)) {
            Emit(c);
        } else if (fallbackLeft_ > 0 && !group_.skipped) {
            --fallbackLeft_;  // a control word in a fallback counts as one character
        }
    }

    // The count in effect; the content's start count is asked for once,
    // when first needed, and then stands for every group that kept it.
    int UnicodeSkip() {
        if (group_.unicodeSkip >= 0) return group_.unicodeSkip;
        if (startSkip_ < 0) {
            // Without a callback the count is 1, the RTF default.
            startSkip_ = context_.unicodeSkipAtStart ? context_.unicodeSkipAtStart() : 1;
        }
        return startSkip_;
    }

    std::string_view text_;
    ByteCharacters bytes_;
    const RtfTextContext& context_;
    int startSkip_ = -1;
    Group group_;
    std::vector<Group> open_;
    int fallbackLeft_ = 0;
    std::u16string out_;
};

}  // namespace

bool ReadsAsWindows1252(std::string_view document) {
    // The first "\ansicpg" decides, and one without a number counts as Windows-1252, just as a
    // missing one does.
    const std::size_t at = document.find("\\ansicpg");
    if (at == std::string_view::npos) return true;
    const RtfControlWord word = RtfControlWordAt(document, at);
    return !word.hasNumber || word.number == 1252;
}

int UnicodeSkipAt(std::string_view document, std::size_t offset) {
    std::vector<int> open;
    int skip = 1;
    for (std::size_t at = NextRtfSpecialByte(document, 0);
         at < std::min(offset, document.size());) {
        const RtfToken token = RtfTokenAt(document, at);
        if (token.kind == RtfTokenKind::Open) {
            open.push_back(skip);
        } else if (token.kind == RtfTokenKind::Close) {
            if (!open.empty()) {
                skip = open.back();
                open.pop_back();
            }
        } else if (at + 1 < document.size() && IsLetter(document[at + 1])) {
            const RtfControlWord word = RtfControlWordAt(document, at);
            if (word.name == "uc" && word.hasNumber) {
                skip = static_cast<int>(std::max(0L, word.number));
            }
        }
        at = NextRtfSpecialByte(document, token.end);
    }
    return skip;
}

std::u16string DecodedRtfText(std::string_view text, const RtfTextContext& context) {
    return RtfTextDecoder(text, context).Decoded();
}

// A range starts at the control word that causes the skipping, since what stands before it in the
// group is shown. "{\*\foo x}y" gives [3, 10): from the backslash of "\foo" to just after the
// brace.
std::vector<RtfByteRange> RtfSkippedGroups(std::string_view document) {
    struct OpenGroup {
        std::size_t open;
        bool ignorable;  // a "\*" waits for its word
    };
    std::vector<RtfByteRange> ranges;
    std::vector<OpenGroup> open;
    // Zero while nothing is skipped. As long as it is set, words deeper inside start no range, so
    // the ranges come out in ascending order without overlap.
    std::size_t skippedDepth = 0;  // 1 + the stack index of the outermost skipped group
    std::size_t skippedFrom = 0;   // the control word from which it is skipped
    for (std::size_t at = NextRtfSpecialByte(document, 0); at < document.size();) {
        const RtfToken token = RtfTokenAt(document, at);
        if (token.kind == RtfTokenKind::Open) {
            open.push_back(OpenGroup{at, false});
        } else if (token.kind == RtfTokenKind::Close) {
            // Compared before the pop, while the closing group is still counted in the stack's
            // size.
            if (!open.empty() && skippedDepth == open.size()) {
                ranges.push_back(RtfByteRange{skippedFrom, token.end});
                skippedDepth = 0;
            }
            if (!open.empty()) open.pop_back();
        } else if (!open.empty() && at + 1 < document.size()) {
            OpenGroup& group = open.back();
            const char after = document[at + 1];
            if (after == '*') {
                group.ignorable = true;
            } else if (IsLetter(after)) {
                if (skippedDepth == 0 && StartsSkippedGroup(RtfControlWordAt(document, at).name,
                                                            group.ignorable, false)) {
                    skippedDepth = open.size();
                    skippedFrom = at;
                }
                group.ignorable = false;
            }
        }
        at = NextRtfSpecialByte(document, token.end);
    }
    if (skippedDepth != 0) ranges.push_back(RtfByteRange{skippedFrom, document.size()});
    return ranges;
}

bool InRtfRanges(const std::vector<RtfByteRange>& ranges, std::size_t offset) {
    // Finds the first range that starts after the offset, so only the one before it can hold the
    // offset. With [3, 10) and [20, 25), offset 12 is tested against the end 10 and lies outside,
    // as offset 10 itself does. This needs the order RtfSkippedGroups produces.
    const auto after =
        std::upper_bound(ranges.begin(), ranges.end(), offset,
                         [](std::size_t o, const RtfByteRange& r) { return o < r.start; });
    return after != ranges.begin() && offset < std::prev(after)->end;
}

}  // namespace rendalix::document
