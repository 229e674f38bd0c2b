// The byte encodings a description file may come in.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "description/description_file.h"

namespace rendalix::description {
namespace {

using namespace std::string_literals;

// Writes the byte-order mark first, then each UTF-16 unit as two bytes in the chosen order: U+20AC
// becomes 20 AC in big-endian and AC 20 in little-endian. Surrogates get no special handling, each
// unit being written on its own.
std::string Utf16Bytes(std::u16string_view text, bool bigEndian) {
    std::string bytes = bigEndian ? "\xFE\xFF"s : "\xFF\xFE"s;
    for (char16_t unit : text) {
        const char high = static_cast<char>(unit >> 8);
        const char low = static_cast<char>(unit & 0xFF);
        // The braces build a string of exactly these two characters, so the zero high byte of an
        // ASCII letter is kept. With parentheses the pair would mean a count and a fill character.
        bytes += bigEndian ? std::string{high, low} : std::string{low, high};
    }
    return bytes;
}

// The section and key are what the lookup asks for, and their case may differ from the spelling in
// the bytes.
struct EncodingCase {
    const char* name;
    std::string bytes;
    std::u16string section;
    std::u16string key;
    std::u16string expected;
};

TEST(DescriptionEncoding, EveryAcceptedEncodingGivesTheSameText) {
    // The value mixes a Latin-1 letter, the euro sign and a Chinese character. Windows-1252 has no
    // byte for the last, so its rows use shorter texts.
    const std::u16string text = u"[Gr\u00F6\u00DFe]\r\nTitel=\u00C9t\u00E9 \u20AC \u4E2D\r\n";
    // Literals break off after \x9F because the following "e" is a hex digit and would join the
    // escape. In the last row C3 A9 alone would be valid UTF-8, but the lone E9 is not, so the
    // whole text is read as Windows-1252 and C3 A9 gives two characters.
    const EncodingCase cases[] = {
        {"UTF-16 LE with byte-order mark", Utf16Bytes(text, false), u"GR\u00D6\u00DFE", u"titel",
         u"\u00C9t\u00E9 \u20AC \u4E2D"},
        {"UTF-16 BE with byte-order mark", Utf16Bytes(text, true), u"GR\u00D6\u00DFE", u"titel",
         u"\u00C9t\u00E9 \u20AC \u4E2D"},
        {"UTF-8 with byte-order mark",
         "\xEF\xBB\xBF[Gr\xC3\xB6\xC3\x9F"
         "e]\r\nTitel=\xC3\x89t\xC3\xA9 \xE2\x82\xAC \xE4\xB8\xAD\r\n",
         u"gr\u00F6\u00DFe", u"Titel", u"\u00C9t\u00E9 \u20AC \u4E2D"},
        {"UTF-8 without byte-order mark",
         "[Gr\xC3\xB6\xC3\x9F"
         "e]\nTitel=\xC3\x89t\xC3\xA9 \xE2\x82\xAC \xE4\xB8\xAD\n",
         u"gr\u00F6\u00DFe", u"Titel", u"\u00C9t\u00E9 \u20AC \u4E2D"},
        {"Windows-1252 letters",
         "[Gr\xF6\xDF"
         "e]\nTitel=\xC9t\xE9\n",
         u"GR\u00D6\u00DFE", u"titel", u"\u00C9t\u00E9"},
        {"Windows-1252 euro sign", "[S]\nk=\x80 5", u"S", u"k", u"\u20AC 5"},
        {"Windows-1252 when one byte breaks UTF-8", "[S]\nk=\xC3\xA9 \xE9", u"S", u"k",
         u"\u00C3\u00A9 \u00E9"},
    };
    for (const EncodingCase& c : cases) {
        SCOPED_TRACE(c.name);
        const DescriptionFile file = DescriptionFile::FromBytes(c.bytes);
        EXPECT_EQ(file.ReadKeyValue(c.section, c.key), c.expected);
        EXPECT_EQ(file.ReadSectionNames().size(), 1u);
    }
}

// A mark left in the text would stand before the "[", so the first line would no longer start as a
// header.
TEST(DescriptionEncoding, ByteOrderMarkIsNoPartOfTheFirstHeader) {
    for (const std::string& bytes :
         {Utf16Bytes(u"[General]\na=1", false), Utf16Bytes(u"[General]\na=1", true),
          "\xEF\xBB\xBF[General]\na=1"s}) {
        const DescriptionFile file = DescriptionFile::FromBytes(bytes);
        EXPECT_EQ(file.ReadSectionNames(), std::vector<std::u16string>{u"General"});
        EXPECT_EQ(file.ReadSectionLines(u"General"), std::vector<std::u16string>{u"a=1"});
    }
}

TEST(DescriptionEncoding, NulCharactersOfUtf16TextEndLines) {
    // The length 11 counts both NULs: 3 for the header, 1, 3 for "a=1", 1, 3 for "b=2". Without it
    // the string would end at the first NUL.
    const DescriptionFile file =
        DescriptionFile::FromBytes(Utf16Bytes(std::u16string(u"[S]\0a=1\0b=2", 11), false));
    EXPECT_EQ(file.ReadSectionLines(u"S"), (std::vector<std::u16string>{u"a=1", u"b=2"}));
}

TEST(DescriptionEncoding, BytesKeepThePathTheyAreGiven) {
    EXPECT_EQ(DescriptionFile::FromBytes("[S]", u"/t/a.ini").Path(), u"/t/a.ini");
    EXPECT_EQ(DescriptionFile::FromBytes("[S]").Path(), u"");
}

}  // namespace
}  // namespace rendalix::description
