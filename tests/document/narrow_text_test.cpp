/*
 * Checks how UTF-16 text is narrowed to the bytes of an RTF, HTML or other document. The document
 * kind comes from the file extension, the escaping from that kind or from a TextForm that adds
 * what the surrounding document needs, and names follow a stricter rule that refuses characters
 * instead of replacing them. The tables hold one input for each row with the expected bytes beside
 * it. The tests share no state and can run in any order.
 */
#include "document/narrow_text.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace rendalix::document {
namespace {

using namespace std::string_view_literals;

TEST(NarrowText, DocumentKindComesFromTheExactExtension) {
    struct KindCase {
        std::u16string_view extension;
        DocumentKind kind;
    };
    const KindCase cases[] = {
        {u".RTF", DocumentKind::Rtf},   {u".HTM", DocumentKind::Html},
        {u".HTML", DocumentKind::Html}, {u".rtf", DocumentKind::Other},
        {u".Htm", DocumentKind::Other}, {u".RTFX", DocumentKind::Other},
        {u"RTF", DocumentKind::Other},  {u".TXT", DocumentKind::Other},
        {u"", DocumentKind::Other},     {u".", DocumentKind::Other},
    };
    for (const KindCase& c : cases) {
        // Copying char16_t units into a std::string narrows each one, which keeps the trace
        // readable because every extension here is ASCII.
        SCOPED_TRACE(std::string(c.extension.begin(), c.extension.end()));
        EXPECT_EQ(DocumentKindFromExtension(c.extension), c.kind);
    }
}

TEST(NarrowText, WritesEveryCharacterAsTextOfTheDocumentKind) {
    struct NarrowCase {
        const char* what;
        std::u16string_view text;
        std::string_view rtf;
        std::string_view html;
        std::string_view other;
    };
    // RTF takes a signed 16-bit number, so units from U+8000 up are written less 65536: 0xFFFF
    // gives -1, and U+1F600 (D83D DE00) gives -10179 and -8704. HTML joins a valid pair into one
    // reference, 128512, and numbers a lone surrogate by itself. The other kind writes one '?' for
    // a pair and one for each lone surrogate.
    const NarrowCase cases[] = {
        {"ASCII", u"[a=1;b c]", "[a=1;b c]", "[a=1;b c]", "[a=1;b c]"},
        {"markup characters as text", u"D:\\v2\\{x} <a>&amp;", "D:\\\\v2\\\\\\{x\\} <a>&amp;",
         "D:\\v2\\{x} &lt;a>&amp;amp;", "D:\\v2\\{x} <a>&amp;"},
        {"Latin-1 as one byte", u"\u0001\u00E9\u00FF", "\x01\xE9\xFF", "\x01\xE9\xFF",
         "\x01\xE9\xFF"},
        {"U+0000", u"a\0b"sv, "a?b", "a?b", "a?b"},
        {"first code unit above Latin-1", u"\u0100", "\\u256?", "&#256;", "?"},
        {"euro sign", u"x\u20ACy", "x\\u8364?y", "x&#8364;y", "x?y"},
        {"largest positive 16-bit value", u"\u7FFF", "\\u32767?", "&#32767;", "?"},
        {"code units from U+8000 are negative in RTF", u"\u8000\uFFFF", "\\u-32768?\\u-1?",
         "&#32768;&#65535;", "??"},
        {"surrogate pair", u"\U0001F600", "\\u-10179?\\u-8704?", "&#128512;", "?"},
        {"lone high surrogate", u"\xD83Dx", "\\u-10179?x", "&#55357;x", "?x"},
        {"high surrogate at the end", u"x\xD83D", "x\\u-10179?", "x&#55357;", "x?"},
        {"lone low surrogate", u"\xDE00", "\\u-8704?", "&#56832;", "?"},
        {"surrogates in the wrong order", u"\xDE00\xD83D", "\\u-8704?\\u-10179?",
         "&#56832;&#55357;", "??"},
        {"empty", u"", "", "", ""},
        // Long runs are copied in groups of sixteen and of four units.
        {"wide unit closing a group of sixteen", u"0123456789abcde\u20AC0123456789abcdefgh",
         "0123456789abcde\\u8364?0123456789abcdefgh", "0123456789abcde&#8364;0123456789abcdefgh",
         "0123456789abcde?0123456789abcdefgh"},
        {"U+0000 and U+00FF after a group of sixteen", u"0123456789abcdef\u00FF\0xyz"sv,
         "0123456789abcdef\xFF?xyz", "0123456789abcdef\xFF?xyz", "0123456789abcdef\xFF?xyz"},
    };
    for (const NarrowCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ToNarrowText(c.text, DocumentKind::Rtf), c.rtf);
        EXPECT_EQ(ToNarrowText(c.text, DocumentKind::Html), c.html);
        EXPECT_EQ(ToNarrowText(c.text, DocumentKind::Other), c.other);
    }
}

// A UTF-8 page gets references from U+0080 up; an RTF document that sets
// another "\ucN" gets each run of "\uN?" in a group that says "\uc1".
TEST(NarrowText, WritesWhatTheDocumentAroundItNeeds) {
    // A lone byte 0xE9 is not valid UTF-8, so U+00E9 has to become a reference here, while U+007F
    // is the last character kept as a byte.
    TextForm utf8Page(DocumentKind::Html);
    utf8Page.utf8Page = true;
    EXPECT_EQ(ToNarrowText(u"a\u007F\u0080\u00E9<\u20AC", utf8Page),
              "a\x7F&#128;&#233;&lt;&#8364;");
    TextForm ownGroup(DocumentKind::Rtf);
    ownGroup.unicodeInOwnGroup = true;
    EXPECT_EQ(ToNarrowText(u"a\u20AC\U0001F600b\u00E9\u0416", ownGroup),
              "a{\\uc1\\u8364?\\u-10179?\\u-8704?}b\xE9{\\uc1\\u1046?}");
    EXPECT_FALSE(SetsOtherUnicodeSkip("{\\rtf1\\uc1 \\u8364?\\ucx}"));
    EXPECT_TRUE(SetsOtherUnicodeSkip("{\\rtf1{\\uc0 x}}"));
    EXPECT_TRUE(SetsOtherUnicodeSkip("{\\rtf1\\uc12 x}"));
    EXPECT_TRUE(SetsOtherUnicodeSkip("{\\rtf1\\uc2"));
}

TEST(NarrowText, NamesHoldOnlyCodeUnitsThatAreOneByte) {
    struct NameCase {
        std::u16string_view name;
        std::optional<std::string_view> bytes;
    };
    // Where ToNarrowText would write '?', a name gives nullopt, because a replaced character would
    // make it a different name. The empty name is a value, not a refusal.
    const NameCase cases[] = {
        {u"PIC_1", "PIC_1"},
        {u"\u00E9\u00FF\u0001", "\xE9\xFF\x01"},
        {u"", ""},
        {u"P\u0100", std::nullopt},
        {u"P\0"sv, std::nullopt},
        {u"\U0001F600", std::nullopt},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.bytes));
        EXPECT_EQ(ToNarrowName(c.name), c.bytes);
    }
}

}  // namespace
}  // namespace rendalix::document
