/*
 * Checks the conversions between UTF-8, UTF-16 and Windows-1252 against tables of inputs and
 * expected results. Decoding UTF-8 has no failure result: a byte outside any valid sequence
 * becomes the lone low surrogate 0xDC00 plus that byte, and encoding turns the unit back into the
 * byte. The later tests lean on the earlier ones: the byte form of Windows-1252 names is checked
 * through the UTF-8 encoder, and the block-edge test takes its input from that encoder and some
 * expected texts from the Windows-1252 decoder. The tests share no state.
 */
#include "platform/text_encoding.h"

#include <gtest/gtest.h>

#include <string>

namespace rendalix::platform {
namespace {

using namespace std::string_literals;

// The rejected rows sit right beside accepted ones, so a check that is off by one shows up. After
// ED the next byte may go up to 9F, which gives U+D7FF; A0 would start the surrogates. After F4 it
// may go up to 8F; 90 would pass U+10FFFF.
TEST(PlatformIsValidUtf8Test, AcceptsOnlyWellFormedShortestForms) {
    struct Case {
        const char* name;
        std::string bytes;
        bool valid;
    };
    // The s suffix keeps what follows a zero byte: "a\0b"s holds three bytes, while the plain
    // literal would end after the a.
    const Case cases[] = {
        {"empty", "", true},
        {"ASCII with a zero byte", "a\0b"s, true},
        {"two-byte e acute", "\xC3\xA9", true},
        {"three-byte euro sign", "\xE2\x82\xAC", true},
        {"four-byte U+10FFFF", "\xF4\x8F\xBF\xBF", true},
        {"last before surrogates U+D7FF", "\xED\x9F\xBF", true},
        {"first after surrogates U+E000", "\xEE\x80\x80", true},
        {"lone continuation byte", "\x80", false},
        {"Windows-1252 e acute", "caf\xE9", false},
        {"overlong slash C0 AF", "\xC0\xAF", false},
        {"overlong C1", "\xC1\xBF", false},
        {"overlong three-byte", "\xE0\x80\xAF", false},
        {"overlong four-byte", "\xF0\x8F\xBF\xBF", false},
        {"surrogate U+D800", "\xED\xA0\x80", false},
        {"surrogate U+DFFF", "\xED\xBF\xBF", false},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", false},
        {"F5 lead byte", "\xF5\x80\x80\x80", false},
        {"FF byte", "\xFF", false},
        {"truncated at the end", "ok\xE2\x82", false},
        {"continuation missing in the middle", "\xE2\x82x", false},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(IsValidUtf8(row.bytes), row.valid);
    }
}

// Each byte that fails is escaped on its own and decoding resumes at the next one. E2 82 x gives
// DCE2, DC82 and a plain x, and ED A0 80 gives three escapes, not the unit D800.
TEST(PlatformUtf8ToUtf16Test, DecodesValidTextAndEscapesEachInvalidByte) {
    struct Case {
        const char* name;
        std::string bytes;
        std::u16string text;
    };
    const Case cases[] = {
        {"ASCII", "Report\\A.rtf", u"Report\\A.rtf"},
        {"BMP characters", "\xC3\xA9\xE2\x82\xAC", u"\u00E9\u20AC"},
        {"supplementary character", "\xF0\x9F\x98\x80", u"\U0001F600"},
        {"Windows-1252 byte", "caf\xE9", u"caf\xDCE9"},
        {"truncated sequence", "\xE2\x82x", u"\xDCE2\xDC82x"},
        {"encoded surrogate", "\xED\xA0\x80", u"\xDCED\xDCA0\xDC80"},
        {"overlong slash", "\xC0\xAF", u"\xDCC0\xDCAF"},
        {"zero byte", "a\0b"s, u"a\0b"s},
        {"long ASCII runs around a character", "C:\\Reports\\caf\xC3\xA9 summary.rtf",
         u"C:\\Reports\\caf\u00E9 summary.rtf"},
        {"invalid byte after a long ASCII run",
         "Quarterly report\xFF"
         "2024",
         u"Quarterly report\xDCFF"
         u"2024"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Utf8ToUtf16(row.bytes), row.text);
    }
}

// A pair is recognised before an escape is: D800 DC80 is U+10080, bytes F0 90 82 80, although DC80
// alone would be the byte 80. Surrogates that are neither paired nor escapes become U+FFFD, so
// such text can't be regained.
TEST(PlatformUtf16ToUtf8Test, EncodesPairsAndTurnsEscapesBackIntoBytes) {
    struct Case {
        const char* name;
        std::u16string text;
        std::string bytes;
    };
    // Escapes span DC80 to DCFF, one for each byte that isn't ASCII. DC7F and DD00 are the nearest
    // units outside that span.
    const Case cases[] = {
        {"BMP characters", u"\u00E9\u20AC", "\xC3\xA9\xE2\x82\xAC"},
        {"surrogate pair", u"\U0001F600", "\xF0\x9F\x98\x80"},
        {"escaped byte", u"caf\xDCE9", "caf\xE9"},
        {"lone high surrogate", u"a\xD800z", "a\xEF\xBF\xBDz"},
        {"high surrogate at the end", u"a\xDBFF", "a\xEF\xBF\xBD"},
        {"lone low surrogate below the escapes", u"\xDC7F", "\xEF\xBF\xBD"},
        {"lone low surrogate above the escapes", u"\xDD00", "\xEF\xBF\xBD"},
        {"low surrogate first", u"\xDFFF\xD800", "\xEF\xBF\xBD\xEF\xBF\xBD"},
        // A high surrogate followed by an escape value forms a pair.
        {"pair with an escape-range low half", u"\xD800\xDC80", "\xF0\x90\x82\x80"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Utf16ToUtf8(row.text), row.bytes);
    }
}

// This holds because escapes are low surrogates and decoding yields a high surrogate only with its
// own low half, so an escape can't be drawn into a pair by what precedes it.
TEST(PlatformUtf8RoundTripTest, AnyByteSequenceSurvives) {
    std::string everyByte;
    for (int byte = 0; byte < 256; ++byte) everyByte += static_cast<char>(byte);
    const std::string samples[] = {
        everyByte,
        "\xF0\x9F\x98",                        // a cut-off four-byte sequence
        "\xED\xA0\x80\xED\xB0\x80",            // an encoded surrogate pair (CESU-8)
        "ok\xC3\xA9\xFF\xFE\xF0\x9F\x98\x80",  // valid and invalid mixed
    };
    for (const std::string& bytes : samples) {
        EXPECT_EQ(Utf16ToUtf8(Utf8ToUtf16(bytes)), bytes);
    }
}

// From 80 to 9F every byte is listed, since there the code point mostly differs from the byte. The
// five bytes without a character (81, 8D, 8F, 90, 9D) keep their value. From A0 on byte and code
// point agree, so samples do.
TEST(PlatformWindows1252Test, MapsTheWholeHighHalf) {
    struct Case {
        unsigned char byte;
        char16_t unit;
    };
    const Case cases[] = {
        {0x41, u'A'},   {0x80, 0x20AC}, {0x81, 0x0081}, {0x82, 0x201A}, {0x83, 0x0192},
        {0x84, 0x201E}, {0x85, 0x2026}, {0x86, 0x2020}, {0x87, 0x2021}, {0x88, 0x02C6},
        {0x89, 0x2030}, {0x8A, 0x0160}, {0x8B, 0x2039}, {0x8C, 0x0152}, {0x8D, 0x008D},
        {0x8E, 0x017D}, {0x8F, 0x008F}, {0x90, 0x0090}, {0x91, 0x2018}, {0x92, 0x2019},
        {0x93, 0x201C}, {0x94, 0x201D}, {0x95, 0x2022}, {0x96, 0x2013}, {0x97, 0x2014},
        {0x98, 0x02DC}, {0x99, 0x2122}, {0x9A, 0x0161}, {0x9B, 0x203A}, {0x9C, 0x0153},
        {0x9D, 0x009D}, {0x9E, 0x017E}, {0x9F, 0x0178}, {0xA0, 0x00A0}, {0xE9, 0x00E9},
        {0xFF, 0x00FF}, {0x00, 0x0000},
    };
    for (const Case& row : cases) {
        // As an unsigned char the byte would be printed as a character, not as a number.
        SCOPED_TRACE(static_cast<int>(row.byte));
        EXPECT_EQ(Windows1252ToUtf16(std::string(1, static_cast<char>(row.byte))),
                  std::u16string(1, row.unit));
    }
}

// The byte form names the file whose name holds the Windows-1252 bytes.
TEST(PlatformWindows1252ByteFormTest, TurnsEveryWindows1252CharacterIntoItsByte) {
    // The counter is an int because an unsigned char would wrap from FF to 0 and the loop would
    // not end. For 80 the name passes through U+20AC and DC80 back to the byte 80.
    for (int byte = 0x80; byte <= 0xFF; ++byte) {
        SCOPED_TRACE(byte);
        const std::string name = "a" + std::string(1, static_cast<char>(byte)) + ".rtf";
        EXPECT_EQ(Utf16ToUtf8(ToWindows1252ByteForm(Windows1252ToUtf16(name))), name);
    }
    // ASCII, letters Windows-1252 lacks and bytes already in byte form stay.
    const std::u16string kept = u"Report\\x/\u0105\u4E2D\xDCE9.rtf";
    EXPECT_EQ(ToWindows1252ByteForm(kept), kept);
    // The escape holds the Windows-1252 byte, not the code point: the euro sign U+20AC is byte 80
    // there and so becomes DC80.
    EXPECT_EQ(ToWindows1252ByteForm(u"caf\u00E9 \u20AC.rtf"), u"caf\xDCE9 \xDC80.rtf");
}

// A mark settles the encoding and is not part of the text. Without one the whole text is either
// UTF-8 or Windows-1252, with no mixing: C3 A9 FF gives three characters, though C3 A9 alone would
// be one.
TEST(PlatformDecodeIniTextTest, FollowsTheByteOrderMarkElseGuessesUtf8OrWindows1252) {
    struct Case {
        const char* name;
        std::string bytes;
        std::u16string text;
    };
    // In the surrogate pair row, 3D D8 00 DE is read low byte first as D83D DE00, which is
    // U+1F600.
    const Case cases[] = {
        {"empty", "", u""},
        {"UTF-16 LE", "\xFF\xFE[\0\xE9\0\xAC\x20"s, u"[\u00E9\u20AC"},
        {"UTF-16 BE", "\xFE\xFF\0[\0\xE9\x20\xAC"s, u"[\u00E9\u20AC"},
        {"UTF-16 LE surrogate pair", "\xFF\xFE\x3D\xD8\x00\xDE"s, u"\U0001F600"},
        {"UTF-16 LE odd trailing byte dropped",
         "\xFF\xFE"
         "a\0b\0c"s,
         u"ab"},
        {"UTF-16 BE odd trailing byte dropped", "\xFE\xFF\0a\0"s, u"a"},
        {"UTF-16 LE mark alone", "\xFF\xFE", u""},
        {"UTF-8 with mark",
         "\xEF\xBB\xBF"
         "caf\xC3\xA9",
         u"caf\u00E9"},
        {"UTF-8 mark alone", "\xEF\xBB\xBF", u""},
        {"UTF-8 without mark", "[General]\r\nName=caf\xC3\xA9", u"[General]\r\nName=caf\u00E9"},
        {"invalid UTF-8 read as Windows-1252", "caf\xE9 \x80 \x93x\x94",
         u"caf\u00E9 \u20AC \u201Cx\u201D"},
        {"one bad byte turns all of it into Windows-1252", "\xC3\xA9\xFF", u"\u00C3\u00A9\u00FF"},
        {"overlong form read as Windows-1252", "\xC0\xAF", u"\u00C0\u00AF"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(DecodeIniText(row.bytes), row.text);
    }
}

// Decoding takes ASCII eight bytes at a time, and so does the check for
// valid UTF-8. At every position of texts 15, 16, 17, 31, 32 and 33 units
// long: each character at the edge of ASCII and of a sequence length (a pair
// across every edge among them) decodes as one character at a time gives it,
// and each byte that is no UTF-8 turns the text into Windows-1252.
TEST(PlatformDecodingEdgesTest, BlocksOfAsciiEndWhereTheTextSaysSo) {
    struct Character {
        std::u16string_view text;
        const char* name;
    };
    const Character characters[] = {
        {u"\u0001", "U+0001"}, {u"\u007F", "U+007F"}, {u"\u0080", "U+0080"},
        {u"\u00FF", "U+00FF"}, {u"\u0100", "U+0100"}, {u"\u07FF", "U+07FF"},
        {u"\u0800", "U+0800"}, {u"\uFFFD", "U+FFFD"}, {u"\U0001F600", "U+1F600"},
    };
    // Set among x's, each of these is invalid: 80 and BF continue nothing, C3 and F0 lack their
    // continuation, and FF occurs nowhere in UTF-8.
    const char noUtf8Bytes[] = {'\x80', '\xBF', '\xC3', '\xF0', '\xFF'};
    // The lengths lie one below, at and one above two and four blocks of eight, so the text ends
    // with a full block, just short of one or just past one.
    for (const std::size_t length : {15u, 16u, 17u, 31u, 32u, 33u}) {
        for (const Character& character : characters) {
            for (std::size_t at = 0; at + character.text.size() <= length; ++at) {
                std::u16string text(length, u'x');
                // As many units are replaced as are put in, so the text keeps its length. With the
                // pair at 7 its halves lie on either side of the first block edge.
                text.replace(at, character.text.size(), character.text);
                // Utf16ToUtf8 writes one character at a time.
                const std::string bytes = Utf16ToUtf8(text);
                SCOPED_TRACE(::testing::Message()
                             << character.name << " at " << at << " of " << length);
                ASSERT_TRUE(IsValidUtf8(bytes));
                ASSERT_EQ(Utf8ToUtf16(bytes), text);
                ASSERT_EQ(DecodeIniText(bytes), text);
            }
        }
        for (const char byte : noUtf8Bytes) {
            for (std::size_t at = 0; at < length; ++at) {
                std::string bytes(length, 'x');
                bytes[at] = byte;
                std::u16string escaped(length, u'x');
                // Where char is signed, '\x80' is -128 and would give DB80 without the cast; with
                // it the result is DC80.
                escaped[at] = static_cast<char16_t>(0xDC00 + static_cast<unsigned char>(byte));
                SCOPED_TRACE(::testing::Message()
                             << "byte " << std::hex << std::uppercase
                             << static_cast<unsigned>(static_cast<unsigned char>(byte)) << std::dec
                             << " at " << at << " of " << length);
                ASSERT_FALSE(IsValidUtf8(bytes));
                ASSERT_EQ(Utf8ToUtf16(bytes), escaped);
                // One bad byte changes the reading of the whole text: FF becomes U+00FF here,
                // where Utf8ToUtf16 gives DCFF.
                ASSERT_EQ(DecodeIniText(bytes), Windows1252ToUtf16(bytes));
            }
        }
    }
}

}  // namespace
}  // namespace rendalix::platform
