/*
 * Checks the search for RTF bookmark groups in two ways. Hand-written tables and offsets pin down
 * single rules for FindRtfBookmark, SkipRtfBlanks and MatchBookmarkGroup. Then StitchedDocuments
 * generates random documents, and on each one FindRtfBookmark has to agree with PlainSearch, a
 * slow search built on PlainGroupAt that shares no code with the tested functions. In both
 * searches the start offset is an input as well as an output, so it has to be set before every
 * call.
 */
#include "document/rtf_bookmark_scanner.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

namespace rendalix::document {
namespace {

using namespace std::string_view_literals;

// The views point into string literals, which outlive the test.
struct BookmarkCase {
    const char* what;
    std::string_view document;
    std::string_view name;
    std::optional<std::string_view> content;  // nullopt: not found
};

// The content a search reports, or nullopt when it finds nothing.
std::optional<std::string> FoundContent(std::string_view document, std::string_view name,
                                        std::size_t from = 0) {
    // Carries the search offset in and the content's start out.
    std::size_t start = from;
    std::size_t end = 0;
    if (!FindRtfBookmark(document, name, start, end)) return std::nullopt;
    // A start past the end would make end - start wrap around, and substr would quietly return the
    // rest of the document; this reports it instead.
    EXPECT_LE(start, end);
    return std::string(document.substr(start, end - start));
}

TEST(RtfBookmarkScanner, FindsTheContentBetweenStartAndEndGroup) {
    // Most documents carry an extra "}" at the end because a group whose brace is the last byte
    // doesn't count. Without it, such a case would find nothing whatever rule it is meant to show.
    const BookmarkCase cases[] = {
        {"plain bookmark", "{\\rtf1 {\\*\\bkmkstart PIC}old{\\*\\bkmkend PIC} }", "PIC", "old"},
        {"other letter case", "{\\*\\bkmkstart PIC}old{\\*\\bkmkend PIC}}", "pic", std::nullopt},
        {"group name only begins with the name", "{\\*\\bkmkstart PIC1}x{\\*\\bkmkend PIC1}}",
         "PIC", std::nullopt},
        {"searched name longer than the group's", "{\\*\\bkmkstart PI}x{\\*\\bkmkend PI}}", "PIC",
         std::nullopt},
        {"spaces, CR and LF between every piece",
         "{ \r\n\\* \\bkmkstart\r\nPIC \n}x{\n\\*\r\\bkmkend  PIC\r\n}}", "PIC", "x"},
        {"no blanks at all", "{\\*\\bkmkstartPIC}x{\\*\\bkmkendPIC}}", "PIC", "x"},
        {"tab in the start group", "{\\*\\bkmkstart\tPIC}x{\\*\\bkmkend PIC}}", "PIC",
         std::nullopt},
        {"tab in the end group", "{\\*\\bkmkstart PIC}x{\\*\\bkmkend PIC\t}}", "PIC", std::nullopt},
        {"group without \\*", "{\\bkmkstart PIC}x{\\bkmkend PIC}}", "PIC", std::nullopt},
        {"end group before the start group is ignored",
         "{\\*\\bkmkend PIC}a{\\*\\bkmkstart PIC}b{\\*\\bkmkend PIC}}", "PIC", "b"},
        {"of two start groups the first counts",
         "{\\*\\bkmkstart PIC}a{\\*\\bkmkstart PIC}b{\\*\\bkmkend PIC}}", "PIC",
         "a{\\*\\bkmkstart PIC}b"},
        {"start group without end group", "{\\*\\bkmkstart PIC}a}", "PIC", std::nullopt},
        {"second start group after an unended first", "{\\*\\bkmkstart PIC}a{\\*\\bkmkstart PIC}b}",
         "PIC", std::nullopt},
        {"end group's brace is the last byte", "{\\*\\bkmkstart PIC}a{\\*\\bkmkend PIC}", "PIC",
         std::nullopt},
        {"start group's brace is the last byte", "{\\*\\bkmkstart PIC}", "PIC", std::nullopt},
        {"end group directly after the start group", "{\\*\\bkmkstart PIC}{\\*\\bkmkend PIC}}",
         "PIC", ""},
        {"braces, groups and bookmarks inside the content",
         "{\\*\\bkmkstart PIC}{\\b x}}{{\\*\\bkmkstart O}y{\\*\\bkmkend O}{\\*\\bkmkend PIC}}",
         "PIC", "{\\b x}}{{\\*\\bkmkstart O}y{\\*\\bkmkend O}"},
        {"groups nested inside other groups",
         "{\\rtf1{\\pard{{\\*\\bkmkstart PIC}}z{\\*\\bkmkend PIC}}}", "PIC", "}z"},
        {"empty name, no blanks", "{\\*\\bkmkstart}a{\\*\\bkmkend}}", "", "a"},
        {"empty name, blanks before the brace", "{\\*\\bkmkstart \r\n}a{\\*\\bkmkend  }}", "", "a"},
        {"empty name does not match a named group", "{\\*\\bkmkstart PIC}a{\\*\\bkmkend PIC}}", "",
         std::nullopt},
        {"document cut inside a group", "{\\*\\bkmkstart PIC}a{\\*\\bkmk", "PIC", std::nullopt},
        {"document cut after the brace", "{", "PIC", std::nullopt},
        {"empty document", "", "", std::nullopt},
        {"bytes above 0x7F in the name", "{\\*\\bkmkstart \xE9}a{\\*\\bkmkend \xE9}}", "\xE9", "a"},
    };
    for (const BookmarkCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<std::string> found = FoundContent(c.document, c.name);
        // Keeps "not found" apart from "found, but empty": the bookmark with nothing between its
        // groups expects "", not nullopt.
        EXPECT_EQ(found.has_value(), c.content.has_value());
        if (found && c.content) {
            EXPECT_EQ(*found, *c.content);
        }
    }
}

TEST(RtfBookmarkScanner, ReportsOffsetsOfTheContent) {
    // The start group takes 1 + 2 + 10 + 1 + 1 + 1 = 16 bytes, offsets 0 to 15, and "xy" takes 16
    // and 17.
    const std::string_view document = "{\\*\\bkmkstart A}xy{\\*\\bkmkend A}}";
    std::size_t start = 0;
    std::size_t end = 0;
    ASSERT_TRUE(FindRtfBookmark(document, "A", start, end));
    EXPECT_EQ(start, 16u);  // just after the start group's "}"
    EXPECT_EQ(end, 18u);    // the end group's "{"
}

TEST(RtfBookmarkScanner, SearchStartsAtTheGivenOffset) {
    const std::string_view document =
        "{\\*\\bkmkstart A}one{\\*\\bkmkend A}{\\*\\bkmkstart A}two{\\*\\bkmkend A}}";
    EXPECT_EQ(FoundContent(document, "A", 0), "one");
    // Offset 1 lies behind the first group's "{", so that group can't match any more and the
    // second bookmark is found.
    EXPECT_EQ(FoundContent(document, "A", 1), "two");
    EXPECT_EQ(FoundContent(document, "A", document.size()), std::nullopt);
}

TEST(RtfBookmarkScanner, SkipsOnlySpacesCarriageReturnsAndLineFeeds) {
    struct SkipCase {
        std::string_view document;
        std::size_t from;
        std::size_t expected;
    };
    // An offset at or past the end comes back unchanged, not clamped: 7 in "ab" stays 7. Tab,
    // vertical tab and form feed don't count as blanks.
    const SkipCase cases[] = {
        {" \r\n x", 0, 4}, {"x  ", 0, 0}, {"\tx", 0, 0}, {"x  ", 1, 3},
        {"ab", 2, 2},      {"ab", 7, 7},  {"", 0, 0},    {"\x0B\x0C", 0, 0},
    };
    for (const SkipCase& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.document) + " from " + std::to_string(c.from));
        EXPECT_EQ(SkipRtfBlanks(c.document, c.from), c.expected);
    }
}

TEST(RtfBookmarkScanner, MatchesAGroupAtAnOpeningBraceOnly) {
    // The closing "y" keeps the group's "}" from being the last byte. It is also the byte just
    // past the group, hence the expected size() - 1.
    const std::string_view document = "x{ \\* \\bkmkend  N }y";
    std::size_t groupEnd = 0;
    EXPECT_TRUE(MatchBookmarkGroup(document, 1, "\\bkmkend", "N", groupEnd));
    EXPECT_EQ(groupEnd, document.size() - 1);
    EXPECT_FALSE(MatchBookmarkGroup(document, 0, "\\bkmkend", "N", groupEnd));
    EXPECT_FALSE(MatchBookmarkGroup(document, 1, "\\bkmkstart", "N", groupEnd));
    // An offset equal to the size has no byte to read and has to be refused.
    EXPECT_FALSE(MatchBookmarkGroup(document, document.size(), "\\bkmkend", "N", groupEnd));
}

// A bookmark group exactly as the rule states it, read token by token:
// "{", then "\\*", the keyword, the name and "}", each after any number of
// spaces, CRs and LFs; the "}" may not be the document's last byte. On a
// match, `after` is the offset just past the "}".
bool PlainGroupAt(std::string_view document, std::size_t at, std::string_view keyword,
                  std::string_view name, std::size_t& after) {
    std::size_t p = at;
    const auto skipBlanks = [&] {
        while (p < document.size() &&
               std::string_view(" \r\n").find(document[p]) != std::string_view::npos) {
            ++p;
        }
    };
    const auto take = [&](std::string_view token) {
        // substr shortens the piece at the document's end, so a token cut off there compares
        // unequal. It would throw for p past the end, but p moves only over bytes that exist.
        if (document.substr(p, token.size()) != token) return false;
        p += token.size();
        return true;
    };
    if (!take("{")) return false;
    // Blanks are skipped before each token, so a name that begins with a blank could not match,
    // while one inside, as in "N N", is compared as part of the name. An empty name takes no bytes
    // and leaves the "}" to decide.
    for (const std::string_view token : {"\\*"sv, keyword, name, "}"sv}) {
        skipBlanks();
        if (!take(token)) return false;
    }
    if (p >= document.size()) return false;
    after = p;
    return true;
}

// The search exactly as the plain algorithm states it: every "{" from the
// start offset, and for each start group every "{" after it.
bool PlainSearch(std::string_view document, std::string_view name, std::size_t& contentStart,
                 std::size_t& contentEnd) {
    // contentStart is read once here and overwritten only on a match, so a failed search leaves
    // the caller's offset alone.
    for (std::size_t i = contentStart; i < document.size(); ++i) {
        std::size_t afterStart = 0;
        if (!PlainGroupAt(document, i, "\\bkmkstart", name, afterStart)) continue;
        for (std::size_t j = afterStart; j < document.size(); ++j) {
            std::size_t afterEnd = 0;
            if (PlainGroupAt(document, j, "\\bkmkend", name, afterEnd)) {
                contentStart = afterStart;
                contentEnd = j;
                return true;
            }
        }
    }
    return false;
}

// Start and end groups with random blanks (now and then a tab, which breaks
// the group), names holding braces and blanks, and loose braces between them.
class StitchedDocuments {
  public:
    // A new document, most of whose groups carry the name it is searched for.
    std::string Document() {
        // Has to be drawn before the pieces, because GroupName() uses it. Name() then belongs to
        // the latest document only.
        name_ = Pick(names_);
        std::string document;
        // Zero to seven pieces; zero gives the empty document.
        const int pieces = static_cast<int>(random_() % 8);
        for (int k = 0; k < pieces; ++k) document += Piece();
        return document;
    }
    const std::string& Name() const { return name_; }

  private:
    std::string Piece() {
        // On average a quarter of the pieces are start groups, a quarter end groups and half loose
        // fillers.
        switch (random_() % 4) {
            case 0:
                return Group("\\bkmkstart");
            case 1:
                return Group("\\bkmkend");
            default:
                return Pick(fillers_);
        }
    }
    std::string Group(const std::string& keyword) {
        // C++ leaves open in which order the operands of + are evaluated, so another compiler may
        // draw the parts in a different order and build other documents from the same seed.
        return "{" + Blanks() + "\\*" + Blanks() + keyword + Blanks() + GroupName() + Blanks() +
               "}";
    }
    // One time in four the name is drawn afresh, which may give the searched name again; the other
    // groups carry it for certain, so that matches are common enough to test.
    const std::string& GroupName() { return random_() % 4 == 0 ? Pick(names_) : name_; }
    const std::string& Blanks() { return Pick(blanks_); }
    const std::string& Pick(const std::vector<std::string>& from) {
        return from[random_() % from.size()];
    }

    // The fixed seed makes a failing round come back on the next run of the same build.
    std::mt19937 random_{20240229};
    std::string name_;
    // These names collide on purpose with each other and with the syntax. "N" is a prefix of "NN",
    // and a search for "N}" matches a group named "N" when a loose "}" follows it.
    const std::vector<std::string> names_ = {"N", "", "{N", "N}", "N N", "NN"};
    // The repeated empty string is a weight: three of seven draws give no blank, and one gives the
    // tab.
    const std::vector<std::string> blanks_ = {"", "", "", " ", "\r\n", "\n ", "\t"};
    const std::vector<std::string> fillers_ = {"{", "}", "x", " ", "\\*"};
};

TEST(RtfBookmarkScanner, AgreesWithThePlainSearchOnStitchedDocuments) {
    // Lives outside the loop so that the generator moves on; created anew in each round, it would
    // start from the same seed and repeat one document.
    StitchedDocuments stitched;
    for (int round = 0; round < 20000; ++round) {
        const std::string document = stitched.Document();
        const std::string name = stitched.Name();
        // PrintToString escapes line breaks and other control characters, so the blanks in a
        // failing document can be read.
        SCOPED_TRACE(::testing::PrintToString(document) + " name " + name);

        std::size_t expectedStart = 0;
        std::size_t expectedEnd = 0;
        const bool expected = PlainSearch(document, name, expectedStart, expectedEnd);
        std::size_t start = 0;
        std::size_t end = 0;
        // ASSERT ends the test at the first disagreement, so one fault doesn't produce thousands
        // of failures.
        ASSERT_EQ(FindRtfBookmark(document, name, start, end), expected);
        // Offsets are compared only after a match; what they hold after a failed search is not
        // checked.
        if (expected) {
            ASSERT_EQ(start, expectedStart);
            ASSERT_EQ(end, expectedEnd);
        }
    }
}

}  // namespace
}  // namespace rendalix::document
