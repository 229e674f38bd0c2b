// How a description file's text is read: sections, lines, keys and values.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "description/description_file.h"
#include "support/temp_folder.h"

namespace rendalix::description {
namespace {

using Lines = std::vector<std::u16string>;

// The text is a whole description, the section is the name asked for, and the expected lines are
// in their delivered form: trimmed, with the blanks around the first equals sign gone.
struct SectionLinesCase {
    const char* name;
    std::u16string text;
    std::u16string section;
    Lines expected;
};

TEST(DescriptionReader, ReadSectionLinesFollowsTheReaderRules) {
    // Some rows depend on how their literals are written. Texts with NULs pass an explicit length,
    // or they would end at the first NUL: 17 is 4 for the header and its break, 3 for "a=1", 1
    // NUL, 3, 2 NULs, 3 and the last break. The literal is split between \x1A and "1" because "1"
    // is a hex digit and would join the escape. A \x1A is dropped only at the very end of the
    // text, and a run of them goes as a whole; anywhere else it is an ordinary character, even
    // alone on its line.
    const SectionLinesCase cases[] = {
        {"plain key=value lines in file order", u"[S]\nb=2\na=1\n", u"S", {u"b=2", u"a=1"}},
        {"comment lines deliver nothing", u"[S]\n;c=1\n  \t;c=2\na=1\n", u"S", {u"a=1"}},
        {"only a semicolon starts a comment",
         u"[S]\n#Field=Name\n//b=2\n'c\nREM d\n:e\n",
         u"S",
         {u"#Field=Name", u"//b=2", u"'c", u"REM d", u":e"}},
        {"a semicolon after the first character is text",
         u"[S]\na=1;2\nb;=3",
         u"S",
         {u"a=1;2", u"b;=3"}},
        {"blank lines deliver nothing", u"[S]\n\n   \n\t\na=1\n\n", u"S", {u"a=1"}},
        {"a section of blank lines only reads as empty", u"[S]\n \n\t\n\n[T]\nx=1", u"S", {}},
        {"blanks around key, equals sign and value are removed",
         u"[S]\n  key \t=  value  \t\n",
         u"S",
         {u"key=value"}},
        {"blanks inside key and value stay",
         u"[S]\nmy key = my  value\n",
         u"S",
         {u"my key=my  value"}},
        {"split at the first equals sign", u"[S]\na = b = c\n", u"S", {u"a=b = c"}},
        {"vertical tabs and form feeds are blanks around names, keys and values",
         u"[\v\fS\f]\n\v key\f=\v value \f\n\f\v\n\flogo.bmp\v\n",
         u"S",
         {u"key=value", u"logo.bmp"}},
        {"a DOS end-of-file mark after the last line is no line",
         u"[S]\na=1\r\n\x1A",
         u"S",
         {u"a=1"}},
        {"a DOS end-of-file mark ends the last value", u"[S]\na=1\x1A\x1A", u"S", {u"a=1"}},
        {"a DOS end-of-file mark elsewhere is text",
         u"[S]\na=\x1A"
         u"1\n\x1A\nb=2",
         u"S",
         {u"a=\x1A"
          u"1",
          u"\x1A", u"b=2"}},
        {"a line without equals sign is trimmed whole",
         u"[S]\n  logo file.bmp \t\n",
         u"S",
         {u"logo file.bmp"}},
        {"empty key and empty value", u"[S]\n = v\nk =\n=\n", u"S", {u"=v", u"k=", u"="}},
        {"quotes stay in the delivered lines",
         u"[S]\nBookmark = \"PIC\"\n",
         u"S",
         {u"Bookmark=\"PIC\""}},
        {"LF line ends", u"[S]\na=1\nb=2\n", u"S", {u"a=1", u"b=2"}},
        {"CRLF line ends", u"[S]\r\na=1\r\nb=2\r\n", u"S", {u"a=1", u"b=2"}},
        {"CR line ends", u"[S]\ra=1\rb=2\r", u"S", {u"a=1", u"b=2"}},
        {"mixed line ends", u"[S]\ra=1\r\nb=2\nc=3", u"S", {u"a=1", u"b=2", u"c=3"}},
        {"long lines end at their breaks whatever the control characters inside",
         u"[S]\nalpha\tbeta=gamma\tdelta epsilon\r\nabc=defghijklmn\fxyz\rlast=1",
         u"S",
         {u"alpha\tbeta=gamma\tdelta epsilon", u"abc=defghijklmn\fxyz", u"last=1"}},
        {"a NUL ends a line and loses nothing after it",
         std::u16string(u"[S]\na=1\0b=2\0\0c=3\n", 17),
         u"S",
         {u"a=1", u"b=2", u"c=3"}},
        {"a NUL ends a header line", std::u16string(u"[S]\0a=1", 7), u"S", {u"a=1"}},
        {"lines before the first header belong to no section",
         u"x=0\nloose\n[S]\na=1",
         u"S",
         {u"a=1"}},
        {"a header ends at its first closing bracket", u"[S] trailing]\na=1", u"S", {u"a=1"}},
        {"a header without closing bracket runs to the line end",
         u"[Two words \na=1",
         u"Two words",
         {u"a=1"}},
        {"blanks around the header and its name are removed",
         u"  \t[  S \t] \na=1",
         u"S",
         {u"a=1"}},
        {"a section ends at the next header", u"[S]\na=1\n[T]\nb=2", u"S", {u"a=1"}},
        {"a line starting with a bracket is a header even after blanks",
         u"[S]\na=1\n   [T]\nb=2",
         u"T",
         {u"b=2"}},
        {"the first of two sections of one name wins",
         u"[S]\na=1\n[T]\nb=2\n[S]\nc=3",
         u"S",
         {u"a=1"}},
        {"the first wins although its case differs", u"[Sec]\na=1\n[SEC]\nb=2", u"SEC", {u"a=1"}},
        {"an empty first section of a name hides a later one", u"[S]\n[S]\nc=3", u"S", {}},
        {"duplicate keys are all delivered", u"[S]\nk=1\nk=2\nK=3", u"S", {u"k=1", u"k=2", u"K=3"}},
        {"section names match ignoring ASCII case", u"[General]\na=1", u"gENERAL", {u"a=1"}},
        {"section names match ignoring Latin-1 case",
         u"[\u00C4RGER\u00DE]\na=1",
         u"\u00E4rger\u00FE",
         {u"a=1"}},
        {"the multiplication sign has no lower case", u"[A\u00D7B]\na=1", u"a\u00F7b", {}},
        {"other letters keep their case", u"[\u0100]\na=1", u"\u0101", {}},
        {"a missing section reads as empty", u"[S]\na=1", u"T", {}},
        {"an empty text has no sections", u"", u"S", {}},
    };
    for (const SectionLinesCase& c : cases) {
        // All rows share one assertion, so the trace is what tells which row failed.
        SCOPED_TRACE(c.name);
        // Each row parses its own text, so no row can affect another.
        EXPECT_EQ(DescriptionFile::FromText(c.text).ReadSectionLines(c.section), c.expected);
    }
}

// An empty expected value stands for three outcomes the lookup does not tell apart: no such
// section, no such key, and a key without a value.
struct KeyValueCase {
    const char* name;
    std::u16string text;
    std::u16string section;
    std::u16string key;
    std::u16string expected;
};

TEST(DescriptionReader, ReadKeyValueFollowsTheReaderRules) {
    // Blanks are trimmed before quotes are looked at, and the inside of the quotes is not trimmed
    // again: the value in k =  "  P  " first becomes "  P  " with its quotes, then P with two
    // blanks on each side. Removing quotes takes two characters, the same quote at both ends, so a
    // lone quote stays. Only the ends are compared, which is why "a" and "b" loses its first and
    // last quote and keeps the inner two. The first line with a matching key decides even when it
    // has no equals sign, so a bare k hides a later k=2.
    const KeyValueCase cases[] = {
        {"plain value", u"[S]\nk=v", u"S", u"k", u"v"},
        {"section and key match ignoring case", u"[General]\nReportType=PolishRTF", u"GENERAL",
         u"reporttype", u"PolishRTF"},
        {"key matches ignoring Latin-1 case", u"[S]\n\u00C9T\u00C9=v", u"S", u"\u00E9t\u00E9",
         u"v"},
        {"values keep their case", u"[S]\nk=MiXeD", u"S", u"k", u"MiXeD"},
        {"blanks around key and value are removed", u"[S]\n  k \t=  v w \t", u"S", u"k", u"v w"},
        {"the value runs past further equals signs", u"[S]\nk=a=b", u"S", u"k", u"a=b"},
        {"a missing key reads empty", u"[S]\nk=v", u"S", u"other", u""},
        {"a missing section reads empty", u"[S]\nk=v", u"T", u"k", u""},
        {"an empty value", u"[S]\nk=", u"S", u"k", u""},
        {"double quotes enclosing the value are removed", u"[S]\nk=\"PIC 1\"", u"S", u"k",
         u"PIC 1"},
        {"single quotes enclosing the value are removed", u"[S]\nk='PIC'", u"S", u"k", u"PIC"},
        {"quotes are removed after the blanks", u"[S]\nk =  \"  P  \"  ", u"S", u"k", u"  P  "},
        {"two quotes alone give the empty value", u"[S]\nk=\"\"", u"S", u"k", u""},
        {"a lone quote stays", u"[S]\nk=\"", u"S", u"k", u"\""},
        {"mismatched quotes stay", u"[S]\nk='PIC\"", u"S", u"k", u"'PIC\""},
        {"other characters enclosing the value stay", u"[S]\nk=(PIC(", u"S", u"k", u"(PIC("},
        {"a quote at one end only stays", u"[S]\nk=\"PIC", u"S", u"k", u"\"PIC"},
        {"quotes inside the value stay", u"[S]\nk=a \"b\" c", u"S", u"k", u"a \"b\" c"},
        {"only the outer pair of quotes goes", u"[S]\nk=\"a\" and \"b\"", u"S", u"k",
         u"a\" and \"b"},
        {"the first of duplicate keys wins", u"[S]\nk=1\nK=2", u"S", u"k", u"1"},
        {"a bare line is a key with an empty value", u"[S]\nk\nk=2", u"S", u"k", u""},
        {"the key of a later duplicate section is not seen", u"[S]\na=1\n[S]\nk=2", u"S", u"k",
         u""},
        {"a comment line is no key", u"[S]\n;k=1\nk=2", u"S", u"k", u"2"},
        {"lines before the first header are no keys", u"k=0\n[S]\nx=1", u"S", u"k", u""},
    };
    for (const KeyValueCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DescriptionFile::FromText(c.text).ReadKeyValue(c.section, c.key), c.expected);
    }
}

// Here the expected list holds header names as spelled in the text, trimmed but with their case
// unchanged.
struct SectionNamesCase {
    const char* name;
    std::u16string text;
    Lines expected;
};

TEST(DescriptionReader, ReadSectionNamesListsEveryHeaderInFileOrder) {
    // Duplicate names stay in the list although a lookup by name reaches only the first such
    // section. A name is cut at the first closing bracket or at the line end, then trimmed: " [ A
    // b ] x" gives "A b" and "[C" gives "C". A name that is empty after trimming is skipped.
    const SectionNamesCase cases[] = {
        {"file order, spelled as written",
         u"[Picture1]\n[General]\n[bm]\n",
         {u"Picture1", u"General", u"bm"}},
        {"duplicates included", u"[S]\n[T]\n[s]\n[S]", {u"S", u"T", u"s", u"S"}},
        {"names trimmed, cut at the bracket or the line end", u" [ A b ] x\n[C\n", {u"A b", u"C"}},
        {"an empty name is left out", u"[]\na=1\n[ ]\n[S]", {u"S"}},
        {"commented headers are no headers", u";[S]\n[T]", {u"T"}},
        {"no headers, no names", u"a=1\nb=2\n", {}},
        {"empty text", u"", {}},
    };
    for (const SectionNamesCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DescriptionFile::FromText(c.text).ReadSectionNames(), c.expected);
    }
}

TEST(DescriptionReader, LinesUnderAnEmptyHeaderBelongToNoNamedSection) {
    // The empty header is missing from the name list, yet it still ends section S; otherwise "b=2"
    // would be delivered as part of S.
    const DescriptionFile file = DescriptionFile::FromText(u"[S]\na=1\n[]\nb=2");
    EXPECT_EQ(file.ReadSectionLines(u"S"), Lines{u"a=1"});
}

// The profile reader this replaces cut sections, the name list and values at
// 32,766 / 32,767 characters; these must arrive whole.
TEST(DescriptionReader, LongSectionsNamesAndValuesArriveWhole) {
    Lines lines;
    std::u16string text = u"[Big]\n";
    std::size_t characters = 0;
    // The bound is on characters, not lines. Key0 gives a line of 34 characters and counts 35;
    // with longer numbers the loop passes 40,000 after 1,082 lines, well above the old limit.
    for (int i = 0; characters < 40000; ++i) {
        const std::string digits = std::to_string(i);
        // The digits are plain ASCII, so copying them one by one into a UTF-16 string is a correct
        // conversion.
        std::u16string line = u"Key" + std::u16string(digits.begin(), digits.end()) +
                              u"=some value of moderate length";
        characters += line.size() + 1;  // with the NUL the profile reader would add
        // The line must be copied into the text before the next statement moves it away, as its
        // content is unspecified afterwards.
        text += line + u"\r\n";
        lines.push_back(std::move(line));
    }
    // A single value that is by itself longer than 32,767 characters.
    const std::u16string longValue(40000, u'v');
    text += u"[Long]\nk=" + longValue + u"\n";
    Lines names;
    // The 5,000 names add up to 58,890 characters even without separators, so the name list alone
    // is also past the old limit.
    for (int i = 0; i < 5000; ++i) {
        const std::string digits = std::to_string(i);
        names.push_back(u"Bookmark" + std::u16string(digits.begin(), digits.end()));
        text += u"[" + names.back() + u"]\n";
    }

    // One parsed object serves all three reads, so the long section, the long value and the many
    // headers must work side by side in one text.
    const DescriptionFile file = DescriptionFile::FromText(text);

    EXPECT_EQ(file.ReadSectionLines(u"Big"), lines);
    EXPECT_EQ(file.ReadKeyValue(u"Long", u"k"), longValue);
    // The expected order follows how the text was built: Big, then Long, then the numbered names.
    Lines allNames = {u"Big", u"Long"};
    allNames.insert(allNames.end(), names.begin(), names.end());
    EXPECT_EQ(file.ReadSectionNames(), allNames);
}

TEST(DescriptionReader, NamesEqualIgnoringCaseFoldsAsciiAndLatin1Capitals) {
    struct Case {
        std::u16string a;
        std::u16string b;
        bool equal;
    };
    // Capital and small letters lie 0x20 apart in ASCII and Latin-1, but that distance alone does
    // not make a pair. D7 and F7 are the multiplication and division signs, DF and FF are two
    // different small letters, and "@[" against "`{" are the characters just outside the ASCII
    // letters; all must stay different. C0, D6, D8 and DE are the ends of the two capital ranges
    // on either side of D7. A name that is only a prefix of the other is not equal, while two
    // empty names are.
    const Case cases[] = {
        {u"General", u"GENERAL", true},
        {u"a-Z_09", u"A-z_09", true},
        {u"\u00C0\u00D6\u00D8\u00DE", u"\u00E0\u00F6\u00F8\u00FE", true},
        {u"\u00D7", u"\u00F7", false},
        {u"\u00DF", u"\u00FF", false},
        {u"@[", u"`{", false},
        {u"abc", u"abcd", false},
        {u"", u"", true},
    };
    for (const Case& c : cases) {
        // The rows have no name of their own, so the trace shows both strings, converted to narrow
        // text for the message.
        SCOPED_TRACE(testing::U8(c.a) + " / " + testing::U8(c.b));
        EXPECT_EQ(NamesEqualIgnoringCase(c.a, c.b), c.equal);
        // The swapped call checks that the result does not depend on which argument holds the
        // capitals.
        EXPECT_EQ(NamesEqualIgnoringCase(c.b, c.a), c.equal);
    }
}

}  // namespace
}  // namespace rendalix::description
