// Reading a new-form document: its bookmarks as the scanners see them, and
// their contents with what the conversion (or a word processor) escaped
// turned back.
#include "document/new_form_reading.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/inserted_text.h"

namespace rendalix::document {
namespace {

struct DecodeCase {
    const char* name;
    DocumentKind kind;
    bool utf8Page;
    std::string content;
    std::u16string text;
};

class DecodedContentTest : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(DecodedContentTest, TurnsEscapesBack) {
    const DecodeCase& c = GetParam();
    EXPECT_EQ(DecodedBookmarkContent(c.content, c.kind, c.utf8Page), c.text);
}

INSTANTIATE_TEST_SUITE_P(
    Escapes, DecodedContentTest,
    ::testing::Values(
        DecodeCase{"RtfEscapedSymbols", DocumentKind::Rtf, false, "\\\\ \\{x\\}", u"\\ {x}"},
        DecodeCase{"RtfHexByte", DocumentKind::Rtf, false, "caf\\'e9\\'E9", u"caf\u00e9\u00e9"},
        DecodeCase{"RtfUnicodeWithItsFallback", DocumentKind::Rtf, false, "\\u8364?\\u-3?x",
                   u"\u20ac\ufffdx"},
        DecodeCase{"RtfUnicodeWithHexFallbackAndSpace", DocumentKind::Rtf, false, "\\u8364 \\'80!",
                   u"\u20ac!"},
        DecodeCase{"RtfOtherControlsStayAsWritten", DocumentKind::Rtf, false,
                   "C:\\Reports\\*.rtf\\", u"C:\\Reports\\*.rtf\\"},
        DecodeCase{"RtfRawLatin1Bytes", DocumentKind::Rtf, false, "\xe9", u"\u00e9"},
        DecodeCase{"HtmlEntities", DocumentKind::Html, false,
                   "&lt;b&gt; &amp;amp; &quot;&apos;&nbsp;", u"<b> &amp; \"'\u00a0"},
        DecodeCase{"HtmlReferences", DocumentKind::Html, false, "&#8364;&#x1F600;&#233;",
                   u"\u20ac\U0001F600\u00e9"},
        DecodeCase{"HtmlNoReferenceStaysAsWritten", DocumentKind::Html, false,
                   "a & b &#; &#xZZ; &unknown; &#0;", u"a & b &#; &#xZZ; &unknown; &#0;"},
        DecodeCase{"HtmlUtf8Page", DocumentKind::Html, true, "\xc3\xa9\xe2\x82\xac\xff",
                   u"\u00e9\u20ac\u00ff"},
        DecodeCase{"HtmlOtherPageReadsBytes", DocumentKind::Html, false, "\xc3\xa9",
                   u"\u00c3\u00a9"}),
    [](const auto& info) { return std::string(info.param.name); });

// What the conversion writes reads back as the bytes it was given.
TEST(DecodedContentTest, WhatTheConversionEscapesReadsBackAsItWasGiven) {
    for (const std::string text :
         {"{\\*\\bkmkend X}", "\\footer x}", "a\\", "{{x}", "\\bin3 abc"}) {
        EXPECT_EQ(
            DecodedBookmarkContent(EscapedForDocument(text, DocumentKind::Rtf), DocumentKind::Rtf),
            DecodedBookmarkContent(text, DocumentKind::Rtf))
            << text;
    }
    for (const std::string text : {"<!-- x", "x</a>y", "<script>", "a<b && c>d", "\xe9"}) {
        EXPECT_EQ(DecodedBookmarkContent(EscapedForDocument(text, DocumentKind::Html, true),
                                         DocumentKind::Html, true),
                  DecodedBookmarkContent(text, DocumentKind::Html, false))
            << text;
    }
}

TEST(NewFormBookmarksTest, NamesAndContentsAsTheScannersSeeThem) {
    const std::string rtf =
        "{\\rtf1 {\\*\\bkmkstart A}[a;]{\\*\\bkmkend A}\\{\\*\\bkmkstart E\\}"
        "{\\*\\bkmkstart B}x{\\*\\bkmkstart B}[b;]{\\*\\bkmkend B}}";
    EXPECT_EQ(DocumentBookmarkNames(rtf, DocumentKind::Rtf), (std::vector<std::string>{"A", "B"}));
    const auto rtfContents = FindBookmarkContents(rtf, DocumentKind::Rtf, {"A", "B", "E", "a"});
    EXPECT_EQ(rtfContents[0], "[a;]");
    EXPECT_EQ(rtfContents[1], "[b;]");  // readers pair the end with the last start
    EXPECT_EQ(rtfContents[2], std::nullopt);
    EXPECT_EQ(rtfContents[3], std::nullopt);
    // GENERAL_PROPERTIES: the last end group, with the last start group before it.
    EXPECT_EQ(FindLastBookmarkContent("{\\*\\bkmkstart G}x{\\*\\bkmkstart G}[g;]{\\*\\bkmkend G}}",
                                      DocumentKind::Rtf, "G"),
              "[g;]");

    // Groups inside a group that starts as a bookmark group but holds another
    // are part of its name, not bookmarks.
    const std::string nested =
        "{\\rtf1 {\\*\\bkmkstart C}c{\\*\\bkmkend Q {\\*\\bkmkstart C}{\\*\\bkmkstart D}}x"
        "{\\*\\bkmkend C}{\\*\\bkmkend D}{\\*\\bkmkstart G}g{\\*\\bkmkend G}"
        "{\\*\\bkmkend X {\\*\\bkmkstart G}h{\\*\\bkmkend G}}}";
    EXPECT_EQ(DocumentBookmarkNames(nested, DocumentKind::Rtf),
              (std::vector<std::string>{"C", "G"}));
    const auto nestedContents = FindBookmarkContents(nested, DocumentKind::Rtf, {"C", "D"});
    EXPECT_EQ(nestedContents[0], "c{\\*\\bkmkend Q {\\*\\bkmkstart C}{\\*\\bkmkstart D}}x");
    EXPECT_EQ(nestedContents[1], std::nullopt);
    EXPECT_EQ(FindLastBookmarkContent(nested, DocumentKind::Rtf, "G"), "g");

    const std::string html =
        "<p><!-- <a name=\"C\">c</a> --><a name=\"A\">[a;]</a><a  name=\"b\">x</a>"
        "<a name=\"GENERAL_PROPERTIES\">1</a><a name=\"GENERAL_PROPERTIES\">2</a>";
    EXPECT_EQ(DocumentBookmarkNames(html, DocumentKind::Html),
              (std::vector<std::string>{"A", "b", "GENERAL_PROPERTIES"}));
    const auto htmlContents = FindBookmarkContents(html, DocumentKind::Html, {"a", "C"});
    EXPECT_EQ(htmlContents[0], "[a;]");
    EXPECT_EQ(htmlContents[1], std::nullopt);
    EXPECT_EQ(FindLastBookmarkContent(html, DocumentKind::Html, "GENERAL_PROPERTIES"), "2");

    // An anchor tag that a filled content holds, escaped, is text: the
    // anchor of that name after it is still found.
    const std::string escapedTag = "<a name=\"A\">[&lt;a name=\"B\">;]</a><a name=\"B\">[b;]</a>";
    EXPECT_EQ(FindBookmarkContents(escapedTag, DocumentKind::Html, {"B"})[0], "[b;]");
}

}  // namespace
}  // namespace rendalix::document
