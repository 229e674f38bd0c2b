// Reading a new-form document: its bookmarks as the scanners see them, and
// their contents with what the conversion (or a word processor) escaped
// turned back.
#include "document/new_form_reading.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rendalix::document {
namespace {

// One content to decode behind a given document start. The name also becomes part of the test's
// name, so it must be unique and hold only letters, digits and underscores.
struct DecodeCase {
    const char* name;
    DocumentKind kind;
    std::string document;  // what stands before the content
    std::string content;
    std::u16string text;
};

// The instantiated tests run as Escapes/DecodedContentTest, so the plain TEST further down can use
// the same suite name without mixing fixtures.
class DecodedContentTest : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(DecodedContentTest, ShowsWhatAReaderShows) {
    const DecodeCase& c = GetParam();
    const std::string document = c.document + c.content;
    EXPECT_EQ(DocumentReading(document, c.kind).Text(c.content, c.document.size()), c.text);
}

// The group stays open so that the content stands inside it. The space at the end closes the
// control word; without it, content that begins with a digit would extend the number 1252.
const std::string kRtf1252 = "{\\rtf1\\ansi\\ansicpg1252 ";

INSTANTIATE_TEST_SUITE_P(
    Escapes, DecodedContentTest,
    ::testing::Values(
        DecodeCase{"RtfEscapedSymbols", DocumentKind::Rtf, kRtf1252, "\\\\ \\{x\\}", u"\\ {x}"},
        DecodeCase{"RtfHexBytesInTheCodePage", DocumentKind::Rtf, kRtf1252,
                   "caf\\'e9\\'93x\\'94\x80", u"caf\u00e9\u201cx\u201d\u20ac"},
        DecodeCase{"RtfHexBytesInAnotherCodePage", DocumentKind::Rtf, "{\\rtf1\\ansi\\ansicpg1251 ",
                   "\\'e9\\'93", u"\u00e9\u0093"},
        DecodeCase{"RtfUnicodeWithItsFallback", DocumentKind::Rtf, kRtf1252, "\\u8364?\\u-3?x",
                   u"\u20ac\ufffdx"},
        DecodeCase{"RtfUnicodeWithHexFallbackAndSpace", DocumentKind::Rtf, kRtf1252,
                   "\\u8364 \\'80!", u"\u20ac!"},
        DecodeCase{"RtfUnicodeSkipInTheContent", DocumentKind::Rtf, kRtf1252,
                   "{\\uc0\\u8364 x}{\\uc2\\u8364 abc}\\u8364??", u"\u20acx\u20acc\u20ac?"},
        DecodeCase{"RtfUnicodeSkipOfTheDocument", DocumentKind::Rtf, "{\\rtf1\\uc0 {\\b x}",
                   "\\u8364 x", u"\u20acx"},
        DecodeCase{"RtfCharacterSymbolsAndWords", DocumentKind::Rtf, kRtf1252,
                   "a\\~b\\_c\\-d\\tab e\\emdash\\lquote q\\rquote\\par",
                   u"a\u00a0b\u2011c\u00add\te\u2014\u2018q\u2019\n"},
        DecodeCase{"RtfFormattingShowsNothing", DocumentKind::Rtf, kRtf1252,
                   "{\\b bold} \\i0 x\r\ny", u"bold xy"},
        DecodeCase{"RtfSkippedGroupsShowNothing", DocumentKind::Rtf, kRtf1252,
                   "a{\\*\\x hidden}b{\\field{\\*\\fldinst PAGE}{\\fldrslt c}}{\\*\\bkmkstart Z}d",
                   u"abcd"},
        DecodeCase{"RtfRawLatin1Bytes", DocumentKind::Rtf, kRtf1252, "\xe9", u"\u00e9"},
        DecodeCase{"HtmlNamedReferences", DocumentKind::Html, "",
                   "&lt;b&gt; &amp;amp; &quot;&apos;&nbsp;&eacute;&mdash;",
                   u"<b> &amp; \"'\u00a0\u00e9\u2014"},
        DecodeCase{"HtmlNumericReferences", DocumentKind::Html, "", "&#8364;&#x1F600;&#233;&#150;",
                   u"\u20ac\U0001F600\u00e9\u2013"},
        DecodeCase{"HtmlNoReferenceStaysAsWritten", DocumentKind::Html, "",
                   "a & b &#; &#xZZ; &unknown;", u"a & b &#; &#xZZ; &unknown;"},
        DecodeCase{"HtmlTagsShowNothing", DocumentKind::Html, "", "<b>x</b><!-- y -->z", u"xz"},
        DecodeCase{"HtmlUtf8Page", DocumentKind::Html, "<meta charset=\"utf-8\">",
                   "\xc3\xa9\xe2\x82\xac\xff", u"\u00e9\u20ac\u00ff"},
        DecodeCase{"HtmlOtherPageReadsBytes", DocumentKind::Html, "", "\xc3\xa9", u"\u00c3\u00a9"}),
    [](const auto& info) { return std::string(info.param.name); });

// Whatever a value holds, a reader shows exactly its characters.
TEST(DecodedContentTest, WhatTheConversionWritesReadsBackAsTheText) {
    // Each text would act as markup, or break it, if written unescaped: a backslash at the end
    // would join the byte after it, \bin3 would take three bytes as data, and an open comment
    // would hide the rest of the page.
    const std::u16string texts[] = {u"{\\*\\bkmkend X}",
                                    u"\\footer x}",
                                    u"a\\",
                                    u"{{x}",
                                    u"\\bin3 abc",
                                    u"D:\\v2\\reports",
                                    u"C:\\uc0\\x caf\u00e9",
                                    u"ends in \\u233",
                                    u"X:\\pard\\qc\\x",
                                    u"<!-- x",
                                    u"x</a>y",
                                    u"<script>",
                                    u"a<b && c>d",
                                    u"&amp; &#65;",
                                    u"<td>y</td>",
                                    u"\u00e9\u20ac\U0001F600",
                                    u"Title=Sales; Q1",
                                    u"\\'e9\\~"};
    const struct {
        std::string document;
        DocumentKind kind;
    } documents[] = {
        {kRtf1252, DocumentKind::Rtf},
        {"{\\rtf1\\uc0 ", DocumentKind::Rtf},
        {"{\\rtf1\\uc2 ", DocumentKind::Rtf},
        {"<p>", DocumentKind::Html},
        {"<meta charset=\"utf-8\"><p>", DocumentKind::Html},
    };
    for (const auto& d : documents) {
        const DocumentReading reading(d.document, d.kind);
        for (const std::u16string& text : texts) {
            // Form() hands the writer what this start demands. The result is then read behind the
            // same start by a new reading, since the first one was built without the written
            // bytes.
            const std::string written = ToNarrowText(text, reading.Form());
            EXPECT_EQ(
                DocumentReading(d.document + written, d.kind).Text(written, d.document.size()),
                text)
                << d.document << written;
        }
    }
}

TEST(NewFormBookmarksTest, NamesAndContentsAsTheScannersSeeThem) {
    const std::string rtf =
        "{\\rtf1 {\\*\\bkmkstart A}[a;]{\\*\\bkmkend A}\\{\\*\\bkmkstart E\\}"
        "{\\*\\bkmkstart B}x{\\*\\bkmkstart B}[b;]{\\*\\bkmkend B}}";
    // B starts twice but is listed once. The braces around E are escaped and open no group, so E
    // is text and not a bookmark.
    EXPECT_EQ(DocumentBookmarkNames(rtf, DocumentKind::Rtf), (std::vector<std::string>{"A", "B"}));
    // The results stand in the order of the names asked for. RTF names are matched by case, so "a"
    // finds nothing although A exists.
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
    // D has an end group of its own, but its only start lies inside the name of the Q group, so
    // there is no pair to list.
    EXPECT_EQ(DocumentBookmarkNames(nested, DocumentKind::Rtf),
              (std::vector<std::string>{"C", "G"}));
    const auto nestedContents = FindBookmarkContents(nested, DocumentKind::Rtf, {"C", "D"});
    // The start of C inside the Q group must not replace the earlier one, so the content runs from
    // the first start over the whole Q group.
    EXPECT_EQ(nestedContents[0], "c{\\*\\bkmkend Q {\\*\\bkmkstart C}{\\*\\bkmkstart D}}x");
    EXPECT_EQ(nestedContents[1], std::nullopt);
    // The pair around h comes later but belongs to the name of the X group, so the last real pair
    // is the one around g.
    EXPECT_EQ(FindLastBookmarkContent(nested, DocumentKind::Rtf, "G"), "g");

    const std::string html =
        "<p><!-- <a name=\"C\">c</a> --><a name=\"A\">[a;]</a><a  name=\"b\">x</a>"
        "<a name=\"GENERAL_PROPERTIES\">1</a><a name=\"GENERAL_PROPERTIES\">2</a>";
    // C stands in a comment and is left out. Two blanks before name= still make an anchor, and a
    // repeated name is listed once, at its first place.
    EXPECT_EQ(DocumentBookmarkNames(html, DocumentKind::Html),
              (std::vector<std::string>{"A", "b", "GENERAL_PROPERTIES"}));
    // Unlike in RTF, case does not matter here: "a" finds the anchor A.
    const auto htmlContents = FindBookmarkContents(html, DocumentKind::Html, {"a", "C"});
    EXPECT_EQ(htmlContents[0], "[a;]");
    EXPECT_EQ(htmlContents[1], std::nullopt);
    // Of two anchors with this name the later one counts.
    EXPECT_EQ(FindLastBookmarkContent(html, DocumentKind::Html, "GENERAL_PROPERTIES"), "2");

    // An anchor tag that a filled content holds, escaped, is text: the
    // anchor of that name after it is still found.
    const std::string escapedTag = "<a name=\"A\">[&lt;a name=\"B\">;]</a><a name=\"B\">[b;]</a>";
    EXPECT_EQ(FindBookmarkContents(escapedTag, DocumentKind::Html, {"B"})[0], "[b;]");
}

// A bookmark is only where readers see one.
TEST(NewFormBookmarksTest, NoneWhereReadersShowNothing) {
    struct HiddenCase {
        const char* what;
        DocumentKind kind;
        std::string document;
    };
    // Every document holds a complete G, start and end, so only the group or element around it can
    // be what hides it.
    const HiddenCase cases[] = {
        {"ignorable destination", DocumentKind::Rtf,
         "{\\rtf1 {\\*\\x {\\*\\bkmkstart G}[a=1;]{\\*\\bkmkend G}}}"},
        {"document information", DocumentKind::Rtf,
         "{\\rtf1 {\\info{\\title {\\*\\bkmkstart G}[a=1;]{\\*\\bkmkend G}}}}"},
        {"picture", DocumentKind::Rtf,
         "{\\rtf1 {\\pict\\wmetafile8 {\\*\\bkmkstart G}[a=1;]{\\*\\bkmkend G}}}"},
        {"font table", DocumentKind::Rtf,
         "{\\rtf1 {\\fonttbl{\\f0 A;}{\\*\\bkmkstart G}[a=1;]{\\*\\bkmkend G}}}"},
        {"field instructions", DocumentKind::Rtf,
         "{\\rtf1 {\\field{\\*\\fldinst {\\*\\bkmkstart G}[a=1;]{\\*\\bkmkend G}}}}"},
        {"select", DocumentKind::Html, "<select><a name=\"G\">[a=1;]</a></select>"},
        {"svg", DocumentKind::Html, "<svg><a name=\"G\">[a=1;]</a></svg>"},
        {"math", DocumentKind::Html, "<p><math><a name=\"G\">[a=1;]</a></math>"},
    };
    for (const HiddenCase& c : cases) {
        SCOPED_TRACE(c.what);
        // All three lookups have to agree. The content must be nullopt and not an empty string,
        // which would stand for a bookmark that is there and holds nothing.
        EXPECT_EQ(DocumentBookmarkNames(c.document, c.kind), std::vector<std::string>{});
        EXPECT_EQ(FindBookmarkContents(c.document, c.kind, {"G"})[0], std::nullopt);
        EXPECT_EQ(FindLastBookmarkContent(c.document, c.kind, "G"), std::nullopt);
    }
    // Headers, footers, footnotes and field results are shown, and so is an
    // anchor after the element that hid others.
    const HiddenCase shown[] = {
        {"header", DocumentKind::Rtf, "{\\rtf1 {\\header {\\*\\bkmkstart G}g{\\*\\bkmkend G}}}"},
        {"footnote", DocumentKind::Rtf,
         "{\\rtf1 {\\footnote {\\*\\bkmkstart G}g{\\*\\bkmkend G}}}"},
        {"field result", DocumentKind::Rtf,
         "{\\rtf1 {\\field{\\*\\fldinst X}{\\fldrslt {\\*\\bkmkstart G}g{\\*\\bkmkend G}}}}"},
        {"after a skipped group", DocumentKind::Rtf,
         "{\\rtf1 {\\*\\x y}{\\*\\bkmkstart G}g{\\*\\bkmkend G}}"},
        {"after svg", DocumentKind::Html, "<svg><a name=\"X\"></a></svg><a name=\"G\">g</a>"},
        {"svg ended by an HTML element", DocumentKind::Html, "<svg><p><a name=\"G\">g</a>"},
        {"after select", DocumentKind::Html, "<select></select><a name=\"G\">g</a>"},
    };
    // Each document has one visible G, so both lookups must give the same content. In the row with
    // <svg><p> no </svg> is written: the p start tag alone leaves the svg, as HTML parsing has it
    // for elements that cannot stand in foreign content.
    for (const HiddenCase& c : shown) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(FindBookmarkContents(c.document, c.kind, {"G"})[0], "g");
        EXPECT_EQ(FindLastBookmarkContent(c.document, c.kind, "G"), "g");
    }
}

}  // namespace
}  // namespace rendalix::document
