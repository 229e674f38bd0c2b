/*
 * Checks what ConvertDocumentText makes of a document's bytes, a map from bookmark names to
 * section lines, and a general properties text. Most tests send a table of cases through one loop,
 * which converts each document and compares the whole result with the expected bytes. In RTF and
 * HTML a filled bookmark holds its lines in square brackets, each followed by a semicolon, and the
 * general properties get a GENERAL_PROPERTIES block of their own. In other kinds they stand as
 * bare text in front. Two helpers wrap text that is already escaped in such a block, so the
 * expected strings never depend on the converter's own escaping.
 */
#include "document/document_conversion.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rendalix::document {
namespace {

using namespace std::string_literals;
using description::BookmarkSectionMap;

// An RTF bookmark is a pair of groups tied together by name alone, so the name here and in
// kRtfBlockEnd must stay the same.
constexpr const char* kRtfBlockStart = "{\\*\\bkmkstart GENERAL_PROPERTIES}";
constexpr const char* kRtfBlockEnd = "{\\*\\bkmkend GENERAL_PROPERTIES}";
// Only the start needs a constant: the end tag of an HTML anchor carries no name, and HtmlBlock
// appends it directly.
constexpr const char* kHtmlBlockStart = "<a name=\"GENERAL_PROPERTIES\">";

// The argument is the text as it must appear in the output, so a case passes the escaped form:
// general properties of [{\}] are expected as RtfBlock of [\{\\\}]. The helper escapes nothing
// itself. Empty text still gives both groups, which is what a conversion with empty general
// properties has to produce.
std::string RtfBlock(const std::string& text) {
    // text being a std::string is what makes this concatenation work; two plain character pointers
    // could not be added.
    return kRtfBlockStart + text + kRtfBlockEnd;
}
// Like RtfBlock, this expects escaped text: for general properties of [x&y;] the case passes the
// ampersand as a character reference. With empty text it gives an anchor without content, which
// the converter also adds when there are no general properties.
std::string HtmlBlock(const std::string& text) {
    return kHtmlBlockStart + text + "</a>";
}

// One row of a test table. The rows are aggregate initializers that fill the fields by position,
// so a new field belongs at the end, or every row in all four tables has to change with it.
struct ConversionCase {
    const char* what;
    // Decides the escaping, the form of the general properties and their place: by default before
    // the last closing brace in RTF, before the first body end tag in HTML, and before the first
    // byte for Other.
    DocumentKind kind;
    // Holds raw bytes. A row with zero bytes in its document needs the s suffix on the literal,
    // which keeps the full length; a plain literal would end at the first zero and the rest of the
    // row would go untested.
    std::string document;
    // The keys are bookmark names without any markup, and the values are unescaped lines. An entry
    // without lines still replaces the old content, with an empty pair of brackets.
    BookmarkSectionMap map;
    // Goes in without brackets or semicolons being added, unlike the section lines, so any that a
    // result shows come from the row itself.
    std::u16string generalProperties;
    // The complete output, not a part of it. This is how a row also proves that the bytes around a
    // bookmark stayed the same and that nothing was inserted twice.
    std::string expected;
};

// Covers the plain rules for each kind of document: where the block goes, how an entry finds its
// bookmark, and how characters beyond one byte are written. The tests after this one deal with
// content whose structure gets in the way.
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
        {"groups in a section line are written as text, and no entry looks into them",
         DocumentKind::Rtf,
         "{\\*\\bkmkstart A}a{\\*\\bkmkend A}}",
         {{u"A", {u"{\\*\\bkmkstart B}q{\\*\\bkmkend B}"}}, {u"B", {u"b"}}},
         u"[{\\}]",
         "{\\*\\bkmkstart A}[\\{\\\\*\\\\bkmkstart B\\}q\\{\\\\*\\\\bkmkend B\\};]{\\*\\bkmkend "
         "A}" +
             RtfBlock("[\\{\\\\\\}]") + "}"},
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
         "<body><a name=\"PIC\">[a&lt;b;c&amp;d;]</a>" + HtmlBlock("[x&amp;y;]") +
             "</body></body>"},
        {"HTML: the block goes after the document's own GENERAL_PROPERTIES anchors, also "
         "those after the first </body>",
         DocumentKind::Html,
         "</body><a name=\"GENERAL_PROPERTIES\">x</a><!-- </a> --></body>",
         {{u"GENERAL_PROPERTIES", {u"m"}}},
         u"g",
         "</body><a name=\"GENERAL_PROPERTIES\">[m;]</a><!-- </a> -->" + HtmlBlock("g") +
             "</body>"},
        {"HTML: at the page's end when nothing closes such an anchor",
         DocumentKind::Html,
         "</body><a name=\"GENERAL_PROPERTIES\">x<!-- </a> --></body>",
         {},
         u"g",
         "</body><a name=\"GENERAL_PROPERTIES\">x<!-- </a> --></body>" + HtmlBlock("g")},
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
         "<a name=\"P\">[1;]</a>" + HtmlBlock("[g]")},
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
    // The rows are independent, since each call gets its own document and map and returns a new
    // result. Rows can therefore be added or reordered freely.
    for (const ConversionCase& c : cases) {
        // Adds the row's description to a failure message; all rows share the one assertion below,
        // so its line number alone would not tell which row failed.
        SCOPED_TRACE(c.what);
        // EXPECT rather than ASSERT lets the loop go on, so one run reports every failing row.
        // Both sides are strings that know their length, so zero bytes and what follows them are
        // compared too.
        EXPECT_EQ(ConvertDocumentText(c.document, c.kind, c.map, c.generalProperties), c.expected);
    }
}

// The bookmarks a map describes are filled without cutting the document off
// or losing a bookmark: what the replaced bytes held of the document's
// structure moves just outside the bookmark, and inserted text is escaped
// where it would change that structure.
TEST(DocumentConversion, KeepsTheDocumentWhole) {
    // Fills bookmark A with [1;]. Rows that hold a second bookmark B use this map to show what
    // happens to a neighbour that no entry describes.
    const BookmarkSectionMap a{{u"A", {u"1"}}};
    // A sorts before B, so A is filled first even in documents where B starts first. The overlap
    // row relies on that: filling A must not damage the groups that the entry for B still has to
    // find.
    const BookmarkSectionMap ab{{u"A", {u"1"}}, {u"B", {u"2"}}};
    // The RTF rows follow the braces in a replaced content. In the first, the content of A is x
    // and a closing brace, which belongs to a group opened earlier; dropping it would leave that
    // group open, so it moves in front of the start group. In the INTRO row the content leaves one
    // group open, so one opening brace moves behind the end group and DUCTION stays in a group,
    // though the control word \b is gone. In the third row one closing and one opening brace
    // cancel out, so neither is kept. An escaped brace, or one of the two bytes after \bin2,
    // doesn't count.
    const ConversionCase cases[] = {
        // Bookmarks across groups.
        {"a group that the content closes is closed before the bookmark", DocumentKind::Rtf,
         "{{{\\*\\bkmkstart A}x}{\\*\\bkmkend A}}", a, u"",
         "{{}{\\*\\bkmkstart A}[1;]{\\*\\bkmkend A}" + RtfBlock("") + "}"},
        {"a group that the content opens is opened after the bookmark, whole groups go",
         DocumentKind::Rtf,
         "{\\rtf1 {\\*\\bkmkstart INTRO}{\\listtext 1.}\\pard\\plain{\\b "
         "INTRO{\\*\\bkmkend INTRO}DUCTION}\\par}",
         {{u"INTRO", {u"x"}}},
         u"",
         "{\\rtf1 {\\*\\bkmkstart INTRO}[x;]{\\*\\bkmkend INTRO}{DUCTION}\\par" + RtfBlock("") +
             "}"},
        {"a content that closes one group and opens another goes whole", DocumentKind::Rtf,
         "{{a{\\*\\bkmkstart A}x}{y{\\*\\bkmkend A}b}}", a, u"",
         "{{a{\\*\\bkmkstart A}[1;]{\\*\\bkmkend A}b}" + RtfBlock("") + "}"},
        {"braces escaped or inside binary data are no structure", DocumentKind::Rtf,
         "{{\\*\\bkmkstart A}\\}\\bin2 {{{\\*\\bkmkend A}}", a, u"",
         "{{\\*\\bkmkstart A}[1;]{\\*\\bkmkend A}" + RtfBlock("") + "}"},
        {"a bookmark whose group RTF readers don't see is left alone", DocumentKind::Rtf,
         "{{\\*\\bkmkstart A}x\\{\\*\\bkmkend A}}}", a, u"",
         "{{\\*\\bkmkstart A}x\\{\\*\\bkmkend A}}" + RtfBlock("") + "}"},
        // Bookmarks that nest and overlap.
        {"a nested bookmark comes after the one around it, both filled", DocumentKind::Rtf,
         "{{\\*\\bkmkstart A}a{\\*\\bkmkstart B}b{\\*\\bkmkend B}{\\*\\bkmkend A}}", ab, u"",
         "{{\\*\\bkmkstart A}[1;]{\\*\\bkmkend A}{\\*\\bkmkstart B}[2;]{\\*\\bkmkend B}" +
             RtfBlock("") + "}"},
        {"overlapping bookmarks are both filled, whatever the map order", DocumentKind::Rtf,
         "{{\\*\\bkmkstart B}b{\\*\\bkmkstart A}a{\\*\\bkmkend B}{\\*\\bkmkend A}}", ab, u"",
         "{{\\*\\bkmkstart B}[2;]{\\*\\bkmkend B}{\\*\\bkmkstart A}[1;]{\\*\\bkmkend A}" +
             RtfBlock("") + "}"},
        {"a start group in the content moves after the bookmark", DocumentKind::Rtf,
         "{{\\*\\bkmkstart A}a{\\*\\bkmkstart B}b{\\*\\bkmkend A}c{\\*\\bkmkend B}}", a, u"",
         "{{\\*\\bkmkstart A}[1;]{\\*\\bkmkend A}{\\*\\bkmkstart B}c{\\*\\bkmkend B}" +
             RtfBlock("") + "}"},
        {"an end group whose start lies before moves before the bookmark", DocumentKind::Rtf,
         "{{\\*\\bkmkstart B}b{\\*\\bkmkstart A}a{\\*\\bkmkend B}{\\*\\bkmkend A}}", a, u"",
         "{{\\*\\bkmkstart B}b{\\*\\bkmkend B}{\\*\\bkmkstart A}[1;]{\\*\\bkmkend A}" +
             RtfBlock("") + "}"},
        {"the block goes after a bookmark group that holds the last brace",
         DocumentKind::Rtf,
         "x{\\*\\bkmkend Z}",
         {},
         u"",
         "x{\\*\\bkmkend Z}" + RtfBlock("")},
        {"the block goes before binary data cut off at the end",
         DocumentKind::Rtf,
         "x{\\bin9 ",
         {},
         u"",
         "x{" + RtfBlock("") + "\\bin9 "},
        // Inserted text.
        {"RTF: every backslash and brace of inserted text is escaped",
         DocumentKind::Rtf,
         "{{\\*\\bkmkstart A}x{\\*\\bkmkend A}}",
         {{u"A", {u"a}b", u"{0:N2}", u"C:\\Reports", u"\\bin5 {{", u"\\\\\\bin2 x", u"\\'e9"}}},
         u"x\\\\\\",
         "{{\\*\\bkmkstart A}[a\\}b;\\{0:N2\\};C:\\\\Reports;\\\\bin5 \\{\\{;"
         "\\\\\\\\\\\\bin2 x;\\\\'e9;]{\\*\\bkmkend A}" +
             RtfBlock("x\\\\\\\\\\\\") + "}"},
        {"HTML: every < and & of inserted text is escaped",
         DocumentKind::Html,
         "<a name=\"A\">x</a></body>",
         {{u"A",
           {u"</a>", u"<A href=x>", u"<!--", u"<script>", u"<TITLE>", u"<b>x</b> & y", u"x<br"}}},
         u"<a",
         "<a name=\"A\">[&lt;/a>;&lt;A href=x>;&lt;!--;&lt;script>;&lt;TITLE>;&lt;b>x&lt;/b> &amp; "
         "y;x&lt;br;]</a>" +
             HtmlBlock("&lt;a") + "</body>"},
        {"HTML: an anchor start tag in the content ends it for readers: what follows stays",
         DocumentKind::Html, "<a name=\"A\">a<A NAME=\"x\">b<a name=\"B\">c</a></body>", ab, u"",
         "<a name=\"A\">[1;]</a><A NAME=\"x\">b<a name=\"B\">[2;]</a>" + HtmlBlock("") + "</body>"},
        {"HTML: an anchor without </a> is closed before the block after it", DocumentKind::Html,
         "<a name=\"A\">old", a, u"g", "<a name=\"A\">[1;]</a>" + HtmlBlock("g")},
        {"HTML: an anchor without </a> after the block stays open", DocumentKind::Html,
         "</body><a name=\"A\">old", a, u"g", HtmlBlock("g") + "</body><a name=\"A\">[1;]"},
        {"HTML: the block goes before a </body> the document holds, not one inserted",
         DocumentKind::Html,
         "<a name=\"A\">x</a></body>",
         {{u"A", {u"<body>x</body>"}}},
         u"",
         "<a name=\"A\">[&lt;body>x&lt;/body>;]</a>" + HtmlBlock("") + "</body>"},
    };
    // Markers of other bookmarks follow the same idea as the braces. When B lies wholly inside A,
    // both its groups move behind A and the later entry still fills it. When only its start group
    // lies inside A, that group moves behind A; when only its end group does, it moves in front. B
    // thus keeps both groups in the right order, and the text outside A stays with it.
    for (const ConversionCase& c : cases) {
        // The descriptions state the rule a row stands for, so a failure can be read without
        // decoding the nested groups first.
        SCOPED_TRACE(c.what);
        // In HTML the result also depends on whether an anchor without an end tag comes before the
        // block. If it does, it gets an end tag, or the block's anchor would start inside it. If
        // the block goes in front, the anchor stays open as it was.
        EXPECT_EQ(ConvertDocumentText(c.document, c.kind, c.map, c.generalProperties), c.expected);
    }
}

// Inserted text is written as a word processor writes typed text, so that a
// reader shows it as written and nothing around it changes: a control word
// in a Windows path would hide the rest of the document (\v), embolden it
// (\b), change how later "\u" read (\uc0), centre the paragraph or move
// table cells; a tag would move a cell's text out of its table, split a
// paragraph, hide the page or change its encoding.
TEST(DocumentConversion, WritesInsertedTextAsText) {
    const std::string rtfA = "{\\rtf1 {\\*\\bkmkstart A}x{\\*\\bkmkend A} caf\\u233?}";
    // The anchor sits inside a table cell, where a stray cell tag from the inserted text would
    // close the cell early. Escaped, the same text stays inside the anchor and the row keeps its
    // single cell.
    const std::string cell = "<table><tr><td><a name=\"A\">x</a></td></tr></table></body>";
    const ConversionCase cases[] = {
        {"RTF: control words in paths",
         DocumentKind::Rtf,
         rtfA,
         {{u"A",
           {u"Path=D:\\v2\\reports", u"C:\\b\\x", u"C:\\uc0\\x", u"X:\\pard\\qc\\x",
            u"C:\\cell\\x\\par", u"ends in \\u233"}}},
         u"Dir=C:\\v\\",
         "{\\rtf1 {\\*\\bkmkstart A}[Path=D:\\\\v2\\\\reports;C:\\\\b\\\\x;C:\\\\uc0\\\\x;"
         "X:\\\\pard\\\\qc\\\\x;C:\\\\cell\\\\x\\\\par;ends in \\\\u233;]{\\*\\bkmkend A} "
         "caf\\u233?" +
             RtfBlock("Dir=C:\\\\v\\\\") + "}"},
        {"RTF: a document that sets another \\uc gets each \\u in a group of its own",
         DocumentKind::Rtf,
         "{\\rtf1\\uc2 {\\*\\bkmkstart A}x{\\*\\bkmkend A}}",
         {{u"A", {u"\u20AC\u20AC x \u0416"}}},
         u"\u00E9",
         "{\\rtf1\\uc2 {\\*\\bkmkstart A}[{\\uc1\\u8364?\\u8364?} x {\\uc1\\u1046?};]"
         "{\\*\\bkmkend A}" +
             RtfBlock("\xE9") + "}"},
        {"HTML: a table cell in a cell",
         DocumentKind::Html,
         cell,
         {{u"A", {u"<td>y</td>"}}},
         u"",
         "<table><tr><td><a name=\"A\">[&lt;td>y&lt;/td>;]</a></td></tr></table>" + HtmlBlock("") +
             "</body>"},
        {"HTML: paragraphs, items, the body and the encoding",
         DocumentKind::Html,
         "<p><a name=\"A\">x</a></p></body>",
         {{u"A",
           {u"<p>x</p><div>x</div>", u"<li>", u"<body style=\"display:none\"></body>",
            u"<meta charset=\"koi8-r\">", u"a & b &amp; c"}}},
         u"T=<b>&",
         "<p><a name=\"A\">[&lt;p>x&lt;/p>&lt;div>x&lt;/div>;&lt;li>;"
         "&lt;body style=\"display:none\">&lt;/body>;&lt;meta charset=\"koi8-r\">;"
         "a &amp; b &amp;amp; c;]</a></p>" +
             HtmlBlock("T=&lt;b>&amp;") + "</body>"},
        {"HTML: a UTF-8 page gets references from U+0080 up",
         DocumentKind::Html,
         "<meta charset=\"utf-8\"><a name=\"A\">x</a>",
         {{u"A", {u"caf\u00E9 \u20AC"}}},
         u"\u00E9",
         "<meta charset=\"utf-8\"><a name=\"A\">[caf&#233; &#8364;;]</a>" + HtmlBlock("&#233;")},
        {"Other kinds get the text as it stands",
         DocumentKind::Other,
         "x",
         {},
         u"[a=\\{<&>};]",
         "[a=\\{<&>};]x"},
    };
    // The UTF-8 row differs from the other pages in how it treats U+00E9: a lone byte E9 is not
    // valid UTF-8, so the page gets reference number 233 instead.
    for (const ConversionCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Only the inserted text may be escaped. The document's own control words and tags appear
        // unchanged in the expected strings, so escaping applied to the whole document would fail
        // here as well.
        EXPECT_EQ(ConvertDocumentText(c.document, c.kind, c.map, c.generalProperties), c.expected);
    }
}

// Whatever a description holds, a reader sees everything outside the filled
// bookmarks as before, and each filled bookmark shows its lines.
TEST(DocumentConversion, ChangesNothingOutsideTheBookmarksForAReader) {
    // The rows about finding the right anchor share this one entry. Where the document has no real
    // anchor T, the expected result shows the page unchanged apart from the added block.
    const BookmarkSectionMap t{{u"T", {u"1"}}};
    // The filled anchor with its end tag, as it must come out whether the old content ended at its
    // own end tag or at the start tag of the next link.
    const std::string tAnchor = "<a name=\"T\">[1;]</a>";
    // HTML is read here as a browser reads it. Tags inside comments, scripts, styles, titles,
    // CDATA sections and quoted values are text: in the row with alt='>x<!--' the tag ends only
    // after the second quote, so no comment opens and the anchor behind it is real. Without a
    // usable body end tag the block goes to the page's end, but in front of a tag, comment or
    // script that is still open there, which would swallow it. A comment written as <!---> counts
    // as closed, so the block follows it, whereas <!--!> doesn't and the block goes before it.
    const ConversionCase cases[] = {
        // A destination word would take the rest of its group, markers too.
        {"RTF: a template path with a destination word in the general properties",
         DocumentKind::Rtf,
         "{\\rtf1 x}",
         {},
         u"[TemplateRTF=Report\\header.rtf;A=b\\footer.rtf;]",
         "{\\rtf1 x" + RtfBlock("[TemplateRTF=Report\\\\header.rtf;A=b\\\\footer.rtf;]") + "}"},
        {"RTF: Windows paths whose folders are destination words, or \\*",
         DocumentKind::Rtf,
         "{\\rtf1 {\\*\\bkmkstart A}x{\\*\\bkmkend A}}",
         {{u"A",
           {u"D:\\footer\\x", u"C:\\pict\\a.bmp", u"C:\\author\\x", u"\\\\srv\\share\\title\\a",
            u"C:\\Reports\\*\\old.rtf", u"{\\b C:\\fldinst}", u"C:\\footers\\Info"}}},
         u"",
         "{\\rtf1 {\\*\\bkmkstart A}[D:\\\\footer\\\\x;C:\\\\pict\\\\a.bmp;C:\\\\author\\\\x;"
         "\\\\\\\\srv\\\\share\\\\title\\\\a;C:\\\\Reports\\\\*\\\\old.rtf;\\{\\\\b "
         "C:\\\\fldinst\\};C:\\\\footers\\\\Info;]{\\*\\bkmkend A}" +
             RtfBlock("") + "}"},
        {"RTF: bookmark groups in a value read as text, also of a bookmark the map fills",
         DocumentKind::Rtf,
         "{{\\*\\bkmkstart B}b{\\*\\bkmkend B}{\\*\\bkmkstart D}d{\\*\\bkmkend D}}",
         {{u"B", {u"{\\*\\bkmkstart D}[d;]{\\*\\bkmkend D}"}}, {u"D", {u"2"}}},
         u"{\\*\\bkmkend TOTAL}",
         "{{\\*\\bkmkstart B}[\\{\\\\*\\\\bkmkstart D\\}[d;]\\{\\\\*\\\\bkmkend D\\};]"
         "{\\*\\bkmkend B}{\\*\\bkmkstart D}[2;]{\\*\\bkmkend D}" +
             RtfBlock("\\{\\\\*\\\\bkmkend TOTAL\\}") + "}"},
        // Markup that would take in the rest of the page.
        {"HTML: text-only elements, select, a quote left open, an element left open",
         DocumentKind::Html,
         "<p><a name=\"T\">x</a>tail</p></body>",
         {{u"T",
           {u"<xmp>", u"<plaintext>", u"<iframe>", u"<noembed>", u"<NoFrames>", u"<noscript>",
            u"<select>", u"<b title=\">", u"<img alt='>", u"a<b && c>d", u"x</p>",
            u"<i>i</i><br><b>b", u"<![CDATA[x]]>"}}},
         u"<b title=\"<i>\">x</b>",
         "<p><a name=\"T\">[&lt;xmp>;&lt;plaintext>;&lt;iframe>;&lt;noembed>;&lt;NoFrames>;"
         "&lt;noscript>;&lt;select>;&lt;b title=\">;&lt;img alt='>;a&lt;b &amp;&amp; c>d;x&lt;/p>;"
         "&lt;i>i&lt;/i>&lt;br>&lt;b>b;&lt;![CDATA[x]]>;]</a>tail</p>" +
             HtmlBlock("&lt;b title=\"&lt;i>\">x&lt;/b>") + "</body>"},
        // Anchors and </body> that readers don't see as markup.
        {"HTML: an anchor in a comment is no anchor", DocumentKind::Html,
         "<!-- <a name=\"T\">old -->x</a><a name=\"T\">y</a>", t, u"",
         "<!-- <a name=\"T\">old -->x</a>" + tAnchor + HtmlBlock("")},
        {"HTML: an anchor in a script is no anchor", DocumentKind::Html,
         "<script>s='<a name=\"T\">';</script></a>", t, u"",
         "<script>s='<a name=\"T\">';</script></a>" + HtmlBlock("")},
        {"HTML: an anchor in a style, a textarea or a title is no anchor", DocumentKind::Html,
         "<STYLE>/*<a name=\"T\">*/</STYLE><textarea><a name=\"T\"></textarea><title><a "
         "name=\"T\"></title x></a>",
         t, u"",
         "<STYLE>/*<a name=\"T\">*/</STYLE><textarea><a name=\"T\"></textarea><title><a "
         "name=\"T\"></title x></a>" +
             HtmlBlock("")},
        {"HTML: an anchor in a CDATA section is no anchor", DocumentKind::Html,
         "<![CDATA[<a name=\"T\">]]></a><a name=\"T\">y</a>", t, u"",
         "<![CDATA[<a name=\"T\">]]></a>" + tAnchor + HtmlBlock("")},
        {"HTML: an attribute value's '>' doesn't end the tag around it", DocumentKind::Html,
         "<img alt='>x<!--'><a name=\"T\">y</a>-->", t, u"",
         "<img alt='>x<!--'>" + tAnchor + "-->" + HtmlBlock("")},
        {"HTML: a </a> in a comment doesn't end the anchor", DocumentKind::Html,
         "<a name=\"T\">y<!--</a>--></a>z", t, u"", tAnchor + "z" + HtmlBlock("")},
        // An "a" start tag ends the anchor open before it.
        {"HTML: a link in an anchor's content ends the anchor: the link and its text stay",
         DocumentKind::Html, "<p><a name=\"T\">a <a href=\"x.html\">link</a> after</p>", t, u"",
         "<p>" + tAnchor + "<a href=\"x.html\">link</a> after</p>" + HtmlBlock("")},

        {"HTML: a </body> in a comment is not the page's",
         DocumentKind::Html,
         "<p>x<!-- </body> --></p></body>",
         {},
         u"g",
         "<p>x<!-- </body> --></p>" + HtmlBlock("g") + "</body>"},
        {"HTML: a </body> in an attribute value is not the page's",
         DocumentKind::Html,
         "<p><img alt=\"</body>\"></p></body>",
         {},
         u"g",
         "<p><img alt=\"</body>\"></p>" + HtmlBlock("g") + "</body>"},
        {"HTML: an anchor in another tag is no anchor", DocumentKind::Html,
         "<img alt='<a name=\"T\">'>x</a><b <a name=\"T\">y</a>", t, u"",
         "<img alt='<a name=\"T\">'>x</a><b <a name=\"T\">y</a>" + HtmlBlock("")},
        // Without a </body>, the block goes before markup that the page's end
        // cuts off, which would take it in.
        {"HTML: a page cut off in a tag",
         DocumentKind::Html,
         "<p>x<xax",
         {},
         u"g",
         "<p>x" + HtmlBlock("g") + "<xax"},
        {"HTML: a page cut off in an attribute value",
         DocumentKind::Html,
         "<p>x<img alt=\"x>",
         {},
         u"g",
         "<p>x" + HtmlBlock("g") + "<img alt=\"x>"},
        {"HTML: a page cut off in a comment",
         DocumentKind::Html,
         "<p>x<!-- open",
         {},
         u"g",
         "<p>x" + HtmlBlock("g") + "<!-- open"},
        {"HTML: a page cut off in a comment that only seems closed",
         DocumentKind::Html,
         "<p>x<!--!>",
         {},
         u"g",
         "<p>x" + HtmlBlock("g") + "<!--!>"},
        {"HTML: a page ending in a comment closed at once",
         DocumentKind::Html,
         "<p>x<!--->",
         {},
         u"g",
         "<p>x<!--->" + HtmlBlock("g")},
        {"HTML: a page cut off in a script",
         DocumentKind::Html,
         "<p>x<script>var a",
         {},
         u"g",
         "<p>x" + HtmlBlock("g") + "<script>var a"},
        {"HTML: a page cut off in a script's end tag",
         DocumentKind::Html,
         "<p>x<script>a</script b=\"",
         {},
         u"g",
         "<p>x" + HtmlBlock("g") + "<script>a</script b=\""},
        {"HTML: a page cut off in an end tag",
         DocumentKind::Html,
         "<p>x</p",
         {},
         u"g",
         "<p>x" + HtmlBlock("g") + "</p"},
        {"HTML: a page ending in a closed comment or declaration",
         DocumentKind::Html,
         "<p>x<!-- c --><!x>",
         {},
         u"g",
         "<p>x<!-- c --><!x>" + HtmlBlock("g")},
        {"HTML: a cut-off tail after a link in a filled anchor", DocumentKind::Html,
         "<a name=\"T\">x<a href=y>z<!-- open", t, u"",
         tAnchor + "<a href=y>z</a>" + HtmlBlock("") + "<!-- open"},
        // An anchor start tag that readers don't see, in a replaced content,
        // stays unseen after the anchor.
        {"HTML: an anchor in a comment in a filled anchor stays in a comment", DocumentKind::Html,
         "<a name=\"T\">x<!-- <a name=\"U\"> --></a>", t, u"",
         tAnchor + "<!--<a name=\"U\">-->" + HtmlBlock("")},
        {"HTML: a start tag whose quote is left open where it is cut, in a comment",
         DocumentKind::Html, "<a name=\"T\">x<a\x01 name=\"b>c\"></a>", t, u"",
         tAnchor + "<!--<a\x01 name=\"b>-->" + HtmlBlock("")},
        {"HTML: one in a script whose tag ends in -->, in a bogus comment", DocumentKind::Html,
         "<a name=\"T\"><script>'<a name=u-->'</script></a>", t, u"",
         tAnchor + "<!<a name=u-->" + HtmlBlock("")},
        // The page's encoding.
        {"HTML: a UTF-8 page (meta charset) gets references from U+0080 up",
         DocumentKind::Html,
         "<meta charset=\"UTF-8\"><a name=\"T\"></a></body>",
         {{u"T", {u"Caf\u00e9\u0080"}}},
         u"\u00a0",
         "<meta charset=\"UTF-8\"><a name=\"T\">[Caf&#233;&#128;;]</a>" + HtmlBlock("&#160;") +
             "</body>"},
        {"HTML: a UTF-8 page (content type) gets references",
         DocumentKind::Html,
         "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=utf-8\"><a "
         "name=\"T\"></a>",
         {{u"T", {u"\u00e9"}}},
         u"",
         "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=utf-8\"><a "
         "name=\"T\">[&#233;;]</a>" +
             HtmlBlock("")},
        {"HTML: a UTF-8 page (byte order mark) gets references",
         DocumentKind::Html,
         "\xEF\xBB\xBF<a name=\"T\"></a>",
         {{u"T", {u"\u00e9"}}},
         u"",
         "\xEF\xBB\xBF<a name=\"T\">[&#233;;]</a>" + HtmlBlock("")},
        {"HTML: a page in another encoding keeps 8-bit bytes",
         DocumentKind::Html,
         "<meta charset=\"windows-1250\"><a name=\"T\"></a>",
         {{u"T", {u"\u00e9"}}},
         u"",
         "<meta charset=\"windows-1250\"><a name=\"T\">[\xE9;]</a>" + HtmlBlock("")},
        // Repeated groups of one name.
        {"RTF: a start group repeated before the bookmark stays where it is", DocumentKind::Rtf,
         "{{\\*\\bkmkstart T}toc{\\*\\bkmkstart T}head{\\*\\bkmkend T}}", t, u"",
         "{{\\*\\bkmkstart T}toc{\\*\\bkmkstart T}[1;]{\\*\\bkmkend T}" + RtfBlock("") + "}"},
        {"RTF: an end group repeated after the bookmark stays where it is", DocumentKind::Rtf,
         "{{\\*\\bkmkstart T}a{\\*\\bkmkend T}b{\\*\\bkmkend T}}", t, u"",
         "{{\\*\\bkmkstart T}[1;]{\\*\\bkmkend T}b{\\*\\bkmkend T}" + RtfBlock("") + "}"},
        // Groups that start as bookmark groups but hold a name: readers take
        // what they hold, groups too, as the marker's name.
        {"RTF: groups inside one that holds a marker's name are no markers", DocumentKind::Rtf,
         "{{\\*\\bkmkstart T}a{\\*\\bkmkend Q {\\*\\bkmkstart T}b}c{\\*\\bkmkend T}}", t, u"",
         "{{\\*\\bkmkstart T}[1;]{\\*\\bkmkend T}" + RtfBlock("") + "}"},
        {"RTF: the block goes after a group that holds a name",
         DocumentKind::Rtf,
         "{\\rtf1 x}{\\*\\bkmkend Q {y}}",
         {},
         u"",
         "{\\rtf1 x}{\\*\\bkmkend Q {y}}" + RtfBlock("")},
        {"RTF: the block goes after a bookmark group whose name holds an escaped brace",
         DocumentKind::Rtf,
         "{\\rtf1 x}{\\*\\bkmkend Q\\{}",
         {},
         u"",
         "{\\rtf1 x}{\\*\\bkmkend Q\\{}" + RtfBlock("")},
        {"RTF: the block goes before a group that holds a name and is never closed",
         DocumentKind::Rtf,
         "{\\rtf1 {x}{\\*\\bkmkend Q {y}",
         {},
         u"",
         "{\\rtf1 {x}" + RtfBlock("") + "{\\*\\bkmkend Q {y}"},
    };
    // An anchor tag hidden in a replaced comment or script is kept behind the filled anchor,
    // wrapped in a comment so that it stays hidden. If the tag itself ends in -->, as in the
    // script row, the ordinary form would leave a visible rest, so the shorter <! form is used,
    // which ends at the first closing angle bracket.
    for (const ConversionCase& c : cases) {
        // Many rows share the same map and block, so the description is often the quickest way to
        // tell two similar results apart.
        SCOPED_TRACE(c.what);
        // For repeated RTF markers the expected results show the innermost pair being used: with
        // the sequence start T, toc, start T, head, end T, only head is replaced. With a second
        // end group, the first one after the start counts, and the text between the two end groups
        // stays.
        EXPECT_EQ(ConvertDocumentText(c.document, c.kind, c.map, c.generalProperties), c.expected);
    }
}

// An HTML anchor is looked for by its upper-cased name, so keys that differ
// only in letter case name the same anchor. The map walks its keys in
// ascending unsigned code units ("A" before "a"), and the later key's lines
// are the ones the anchor keeps.
TEST(BookmarkSectionMap, OrdersKeysByUnsignedCodeUnits) {
    // The keys go in as a, A and U+00E9, which is not their sorted order. If the map walked them
    // in the order of insertion, A would come last and the anchor would keep upper instead of
    // lower.
    BookmarkSectionMap map;
    // Code unit 0x61, so this key comes after A (0x41) although it is inserted first. The lines
    // are views of string literals, which live as long as the program, so the map can't outlive
    // them.
    map.emplace(u"a", std::vector<std::u16string_view>{u"lower"});
    map.emplace(u"A", std::vector<std::u16string_view>{u"upper"});
    // Code unit 0xE9 sorts last, but the name differs from A in more than case, so its lines must
    // not appear in the result.
    map.emplace(u"\u00e9", std::vector<std::u16string_view>{u"e-acute"});

    // The document has a single anchor that both a and A address. Each entry replaces the content
    // left by the one before it, so the final text shows which key was walked last.
    const std::string converted =
        ConvertDocumentText("<a name=\"A\">x</a>", DocumentKind::Html, map, u"");

    // The anchor's own name keeps its spelling; only its content changes. The empty general
    // properties still add a block at the end of the page.
    EXPECT_EQ(converted, "<a name=\"A\">[lower;]</a>" + HtmlBlock(""));
}

}  // namespace
}  // namespace rendalix::document
