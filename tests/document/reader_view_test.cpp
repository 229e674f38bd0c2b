/*
 * Tests the readers that the document tests rely on, and the comparison built on them. The first
 * test runs each case through ChangesOutsideBookmarks twice: with a stored result of raw
 * insertion, where a difference has to be reported, and with the output of ConvertDocumentText for
 * the same template and map, where the list has to be empty. The other two tests feed one dense
 * input to ReadRtf and to TokenizeHtml and flatten the events or tokens into a string, so that a
 * single comparison covers both their order and their content.
 */
#include "document/reader_view.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/document_conversion.h"
#include "document/html_reader.h"
#include "document/rtf_reader.h"

namespace rendalix::document::reader {
namespace {

using description::BookmarkSectionMap;

// The map and generalProperties go to the converter, while plainResult is written out by hand. A
// change to document or map therefore needs the matching change in plainResult.
struct ReaderCase {
    const char* what;
    DocumentKind kind;
    std::string document;
    BookmarkSectionMap map;
    std::u16string generalProperties;
    // What the plain conversion wrote, which readers see changed outside.
    std::string plainResult;
};

// The tests' readers see the faults that raw inserted text causes, and see
// none in what the converter writes for the same description.
TEST(ReaderView, SeesChangesOutsideBookmarksThatTheConverterAvoids) {
    // Each plainResult is the template with "[value;]" put between the markers byte for byte, plus
    // a GENERAL_PROPERTIES block that is empty because generalProperties is. In the last case
    // U+00E9 goes in as the single byte E9, which is not a complete UTF-8 sequence in front of
    // ";".
    const ReaderCase cases[] = {
        {"a destination word in a path swallows the rest of the group",
         DocumentKind::Rtf,
         "{\\rtf1 {\\*\\bkmkstart A}x{\\*\\bkmkend A} after}",
         {{u"A", {u"D:\\footer\\x"}}},
         u"",
         "{\\rtf1 {\\*\\bkmkstart A}[D:\\footer\\x;]{\\*\\bkmkend A} after{\\*\\bkmkstart "
         "GENERAL_PROPERTIES}{\\*\\bkmkend GENERAL_PROPERTIES}}"},
        {"a marker group in a value pairs with the document's",
         DocumentKind::Rtf,
         "{\\rtf1 {\\*\\bkmkstart D}{\\*\\bkmkstart B}b{\\*\\bkmkend B}d{\\*\\bkmkend D}}",
         {{u"B", {u"{\\*\\bkmkend D}"}}},
         u"",
         "{\\rtf1 {\\*\\bkmkstart D}{\\*\\bkmkstart B}[{\\*\\bkmkend D};]{\\*\\bkmkend "
         "B}d{\\*\\bkmkend D}{\\*\\bkmkstart GENERAL_PROPERTIES}{\\*\\bkmkend "
         "GENERAL_PROPERTIES}}"},
        {"an element left open takes in the rest of the page",
         DocumentKind::Html,
         "<p><a name=\"T\">x</a>tail</p>",
         {{u"T", {u"<xmp>"}}},
         u"",
         "<p><a name=\"T\">[<xmp>;]</a>tail</p><a name=\"GENERAL_PROPERTIES\"></a>"},
        {"an anchor in a comment filled deletes the comment's end",
         DocumentKind::Html,
         "<!-- <a name=\"T\">old -->x</a><a name=\"T\">y</a>",
         {{u"T", {u"1"}}},
         u"",
         "<!-- <a name=\"T\">[1;]</a><a name=\"T\">y</a><a name=\"GENERAL_PROPERTIES\"></a>"},
        {"a link in an anchor's content ends the anchor: replacing up to </a> deletes it",
         DocumentKind::Html,
         "<p><a name=\"T\">x <a href=\"y.html\">link</a> after</p>",
         {{u"T", {u"1"}}},
         u"",
         "<p><a name=\"T\">[1;]</a> after</p><a name=\"GENERAL_PROPERTIES\"></a>"},
        {"8-bit bytes on a UTF-8 page",
         DocumentKind::Html,
         "<meta charset=utf-8><a name=\"T\"></a>",
         {{u"T", {u"\u00e9"}}},
         u"",
         "<meta charset=utf-8><a name=\"T\">[\xE9;]</a><a name=\"GENERAL_PROPERTIES\"></a>"},
    };
    for (const ReaderCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Shows that the comparison can detect this fault at all; without it the expectation below
        // would also pass for a comparison that reports nothing.
        EXPECT_FALSE(ChangesOutsideBookmarks(c.document, c.kind, c.map, c.plainResult).empty());
        const std::string converted =
            ConvertDocumentText(c.document, c.kind, c.map, c.generalProperties);
        // Comparing with an empty vector instead of calling empty() makes a failure print the
        // differences found.
        EXPECT_EQ(ChangesOutsideBookmarks(c.document, c.kind, c.map, converted),
                  std::vector<std::string>{})
            << converted;
    }
}

TEST(ReaderView, ReadsRtfAsReadersShowIt) {
    // The header group shows nothing, \'e9 becomes the byte E9, and of the field only the result
    // "c" shows, not the instruction "P". \bin1 takes the one byte after its delimiting space as
    // data, so that "}" closes no group and "d" still shows; \par reads as a line feed.
    const std::vector<RtfEvent> events = ReadRtf(
        "{\\rtf1{\\header h}a\\'e9{\\*\\bkmkstart X }b{\\field{\\*\\fldinst P}{\\fldrslt "
        "c}}{\\*\\bkmkend X}\\{\\bin1 }d\\par}");
    std::string shown;
    for (const RtfEvent& e : events) {
        shown += e.kind == RtfEvent::Kind::Text            ? e.text
                 : e.kind == RtfEvent::Kind::BookmarkStart ? "<" + e.text + ">"
                                                           : "</" + e.text + ">";
    }
    EXPECT_EQ(shown, "a\xE9<X>bc</X>{d\n");
}

TEST(ReaderView, TokenizesHtmlAsReadersDo) {
    // The ">" inside the quoted title doesn't end the tag, the anchor inside the comment yields no
    // tag, and "a<b" in the script stays text. "</script >" still ends the script despite the
    // blank, and the unfinished "<b" at the end comes out as a comment token.
    const std::string page = "<p title='>'>a<!--<a name=\"X\">--><script>if(a<b)</script ><b";
    std::string seen;
    for (const HtmlToken& t : TokenizeHtml(page)) {
        const char* kind = t.kind == HtmlToken::Kind::StartTag  ? "S"
                           : t.kind == HtmlToken::Kind::EndTag  ? "E"
                           : t.kind == HtmlToken::Kind::Comment ? "C"
                                                                : "T";
        seen += std::string(kind) + ":" + t.name + " ";
    }
    EXPECT_EQ(seen, "S:p T: C: S:script T: E:script C: ");
}

}  // namespace
}  // namespace rendalix::document::reader
