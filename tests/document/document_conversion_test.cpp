#include "document/document_conversion.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rendalix::document {
namespace {

using namespace std::string_literals;
using description::BookmarkSectionMap;

constexpr const char* kRtfBlockStart = "{\\*\\bkmkstart GENERAL_PROPERTIES}";
constexpr const char* kRtfBlockEnd = "{\\*\\bkmkend GENERAL_PROPERTIES}";
constexpr const char* kHtmlBlockStart = "<a name=\"GENERAL_PROPERTIES\">";

std::string RtfBlock(const std::string& text) {
    return kRtfBlockStart + text + kRtfBlockEnd;
}
std::string HtmlBlock(const std::string& text) {
    return kHtmlBlockStart + text + "</a>";
}

struct ConversionCase {
    const char* what;
    DocumentKind kind;
    std::string document;
    BookmarkSectionMap map;
    std::u16string generalProperties;
    std::string expected;
};

TEST(DocumentConversion, FillsBookmarksAndInsertsTheGeneralPropertiesBlock) {
    const ConversionCase cases[] = {
        {"RTF bookmark filled, block before the last brace",
         DocumentKind::Rtf,
         "{\\rtf1 {\\*\\bkmkstart PIC}old{\\*\\bkmkend PIC}}",
         {{u"PIC", {u"a=1", u"b=2"}}},
         u"[x;]",
         "{\\rtf1 {\\*\\bkmkstart PIC}[a=1;b=2;]{\\*\\bkmkend PIC}" + RtfBlock("[x;]") + "}"},
        {"RTF entry without lines",
         DocumentKind::Rtf,
         "{\\*\\bkmkstart P}old{\\*\\bkmkend P}}",
         {{u"P", {}}},
         u"",
         "{\\*\\bkmkstart P}[]{\\*\\bkmkend P}" + RtfBlock("") + "}"},
        {"RTF block goes before the last brace even with text after it",
         DocumentKind::Rtf,
         "{\\rtf1 x}tail\r\n",
         {},
         u"[g]",
         "{\\rtf1 x" + RtfBlock("[g]") + "}tail\r\n"},
        {"RTF without any brace gets the block at its end",
         DocumentKind::Rtf,
         "plain text",
         {},
         u"[g]",
         "plain text" + RtfBlock("[g]")},
        {"empty RTF yields exactly the block", DocumentKind::Rtf, "", {}, u"[g]", RtfBlock("[g]")},
        {"RTF start group without end group is left alone",
         DocumentKind::Rtf,
         "{\\*\\bkmkstart P}old}",
         {{u"P", {u"new"}}},
         u"",
         "{\\*\\bkmkstart P}old" + RtfBlock("") + "}"},
        {"every entry searches from the first byte, in map order",
         DocumentKind::Rtf,
         "{\\*\\bkmkstart B}b{\\*\\bkmkend B}{\\*\\bkmkstart A}a{\\*\\bkmkend A}}",
         {{u"A", {u"1"}}, {u"B", {u"2"}}},
         u"",
         "{\\*\\bkmkstart B}[2;]{\\*\\bkmkend B}{\\*\\bkmkstart A}[1;]{\\*\\bkmkend A}" +
             RtfBlock("") + "}"},
        {"a later entry sees what an earlier one wrote, nothing is escaped",
         DocumentKind::Rtf,
         "{\\*\\bkmkstart A}a{\\*\\bkmkend A}}",
         {{u"A", {u"{\\*\\bkmkstart B}q{\\*\\bkmkend B}"}}, {u"B", {u"\\b}"}}},
         u"{\\}",
         "{\\*\\bkmkstart A}[{\\*\\bkmkstart B}[\\b};]{\\*\\bkmkend B};]{\\*\\bkmkend A}" +
             RtfBlock("{\\}") + "}"},
        {"existing GENERAL_PROPERTIES is filled and a second block added",
         DocumentKind::Rtf,
         "{\\*\\bkmkstart GENERAL_PROPERTIES}old{\\*\\bkmkend GENERAL_PROPERTIES}}",
         {{u"GENERAL_PROPERTIES", {u"m"}}},
         u"[g]",
         "{\\*\\bkmkstart GENERAL_PROPERTIES}[m;]{\\*\\bkmkend GENERAL_PROPERTIES}" +
             RtfBlock("[g]") + "}"},
        {"RTF characters above Latin-1 become \\u escapes",
         DocumentKind::Rtf,
         "{\\*\\bkmkstart P}{\\*\\bkmkend P}}",
         {{u"P", {u"\u20AC\u00E9"}}},
         u"\u0100",
         "{\\*\\bkmkstart P}[\\u8364?\xE9;]{\\*\\bkmkend P}" + RtfBlock("\\u256?") + "}"},
        {"a key that can't be written as bytes matches no bookmark",
         DocumentKind::Rtf,
         "{\\*\\bkmkstart P?}x{\\*\\bkmkend P?}{\\*\\bkmkstart P\\u256?}y{\\*\\bkmkend "
         "P\\u256?}{\\*\\bkmkstart P}z{\\*\\bkmkend P}}",
         {{u"P\u0100", {u"new"}}},
         u"",
         "{\\*\\bkmkstart P?}x{\\*\\bkmkend P?}{\\*\\bkmkstart P\\u256?}y{\\*\\bkmkend "
         "P\\u256?}{\\*\\bkmkstart P}z{\\*\\bkmkend P}" +
             RtfBlock("") + "}"},
        {"bytes outside the replaced range stay as they are",
         DocumentKind::Rtf,
         "\x80\xFF\0\r\n{\\*\\bkmkstart P}x{\\*\\bkmkend P}\0\xFE\r}\n"s,
         {{u"P", {u"1"}}},
         u"",
         "\x80\xFF\0\r\n{\\*\\bkmkstart P}[1;]{\\*\\bkmkend P}\0\xFE\r"s + RtfBlock("") + "}\n"},
        {"HTML anchor filled, block before the first </body>",
         DocumentKind::Html,
         "<body><a name=\"PIC\">old</a></body></body>",
         {{u"PIC", {u"a<b", u"c&d"}}},
         u"[x&y;]",
         "<body><a name=\"PIC\">[a<b;c&d;]</a>" + HtmlBlock("[x&y;]") + "</body></body>"},
        {"HTML without </body> gets the block at its end",
         DocumentKind::Html,
         "<p>x</p>",
         {},
         u"[g]",
         "<p>x</p>" + HtmlBlock("[g]")},
        {"HTML with </BODY> only gets the block at its end",
         DocumentKind::Html,
         "<p>x</p></BODY>",
         {},
         u"[g]",
         "<p>x</p></BODY>" + HtmlBlock("[g]")},
        {"empty HTML yields exactly the anchor",
         DocumentKind::Html,
         "",
         {},
         u"[g]",
         HtmlBlock("[g]")},
        {"keys differing in case address one anchor, the later key wins",
         DocumentKind::Html,
         "<a name=\"PIC\">old</a>",
         {{u"PIC", {u"upper"}}, {u"pic", {u"lower"}}},
         u"",
         "<a name=\"PIC\">[lower;]</a>" + HtmlBlock("")},
        {"names holding the ends of a-z, and the characters around them, are filled",
         DocumentKind::Html,
         "<a name=\"AZ\">1</a><a name=\"`{@[\">2</a>",
         {{u"az", {u"a"}}, {u"`{@[", {u"b"}}},
         u"",
         "<a name=\"AZ\">[a;]</a><a name=\"`{@[\">[b;]</a>" + HtmlBlock("")},
        {"anchor without </a> takes the rest of the document",
         DocumentKind::Html,
         "<a name=\"P\">old</body>",
         {{u"P", {u"1"}}},
         u"[g]",
         "<a name=\"P\">[1;]" + HtmlBlock("[g]")},
        {"HTML characters above Latin-1 become references",
         DocumentKind::Html,
         "<a name=\"P\"></a></body>",
         {{u"P", {u"\U0001F600"}}},
         u"\u20AC",
         "<a name=\"P\">[&#128512;;]</a>" + HtmlBlock("&#8364;") + "</body>"},
        {"Other: no bookmark touched, bare text before the first byte",
         DocumentKind::Other,
         "{\\*\\bkmkstart P}x{\\*\\bkmkend P}}<a name=\"P\">y</a>",
         {{u"P", {u"1"}}},
         u"[g\u20AC]",
         "[g?]{\\*\\bkmkstart P}x{\\*\\bkmkend P}}<a name=\"P\">y</a>"},
        {"empty Other yields exactly the text", DocumentKind::Other, "", {}, u"[g]", "[g]"},
    };
    for (const ConversionCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ConvertDocumentText(c.document, c.kind, c.map, c.generalProperties), c.expected);
    }
}

// Every entry's line is the bookmark of the key that must come next, and the
// entries go into the map in another order: the bookmarks nest all the way
// down only when the conversion applies the keys in ascending unsigned code
// units, case-sensitively, a prefix first.
TEST(BookmarkSectionMap, OrdersKeysByUnsignedCodeUnits) {
    const std::vector<std::string> keysInOrder = {"B", "a", "ab", "b", "\xE9"};
    const auto wide = [](const std::string& bytes) {
        std::u16string text;
        for (const char byte : bytes)
            text += static_cast<char16_t>(static_cast<unsigned char>(byte));
        return text;
    };
    BookmarkSectionMap map;
    for (const std::size_t i : {3, 0, 4, 2, 1}) {
        const bool last = i + 1 == keysInOrder.size();
        const std::string& next = last ? keysInOrder[i] : keysInOrder[i + 1];
        map.emplace(
            wide(keysInOrder[i]),
            std::vector{
                wide(last ? "end" : "{\\*\\bkmkstart " + next + "}{\\*\\bkmkend " + next + "}")});
    }

    const std::string converted =
        ConvertDocumentText("{\\*\\bkmkstart B}{\\*\\bkmkend B}}", DocumentKind::Rtf, map, u"");

    std::string nested = "end";
    for (std::size_t i = keysInOrder.size(); i-- > 0;) {
        nested = "{\\*\\bkmkstart " + keysInOrder[i] + "}[" + nested + ";]{\\*\\bkmkend " +
                 keysInOrder[i] + "}";
    }
    EXPECT_EQ(converted, nested + RtfBlock("") + "}");
}

}  // namespace
}  // namespace rendalix::document
