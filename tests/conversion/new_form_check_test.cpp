// Checking new-form templates: one row per finding kind, with the smallest
// document that shows it, and the exact line a user reads.
#include "conversion/new_form_check.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "description/description_analysis.h"
#include "description/description_file.h"
#include "document/document_conversion.h"
#include "platform/file_context.h"
#include "support/temp_folder.h"

namespace rendalix::testing {
namespace {

using conversion::DocumentCheck;
using conversion::FindingKind;
using document::DocumentKind;

// Default for rows that test something else: each item is key=value and closed by ";", and it
// lists neither pictures nor static files, so it adds no finding of its own.
constexpr std::string_view kGeneral = "[ReportType=PolishRTF;TemplateRTF=a.rtf;]";

// The body goes in raw, so a row must write its own RTF escapes and keep its braces balanced; the
// last "}" closes the \rtf1 group. The space after \rtf1 ends that control word, so a body
// starting with a letter or digit isn't read as part of it. The general properties come after the
// body, so a body bookmark left open would run into them.
std::string Rtf(std::string_view body, std::string_view general = kGeneral) {
    return "{\\rtf1 " + std::string(body) + "{\\*\\bkmkstart GENERAL_PROPERTIES}" +
           std::string(general) + "{\\*\\bkmkend GENERAL_PROPERTIES}}";
}

// The name is written into both the start and the end group, because RTF pairs the two by name.
// Empty content puts the groups side by side, which the rows use for a bookmark that is there but
// holds nothing.
std::string RtfBookmark(std::string_view name, std::string_view content) {
    return "{\\*\\bkmkstart " + std::string(name) + "}" + std::string(content) + "{\\*\\bkmkend " +
           std::string(name) + "}";
}

// Here the bookmark is an anchor's name attribute, and </a> ends its content. The body and the
// properties go in unescaped, so a row that wants "<" or "&" as text writes the entity itself.
std::string Html(std::string_view body, std::string_view general = kGeneral) {
    return "<html><body>" + std::string(body) + "<a name=\"GENERAL_PROPERTIES\">" +
           std::string(general) + "</a></body></html>";
}

// Turns each finding into "kind: text", the form the expected lists are written in. The findings
// keep their order, so a comparison also fails when the right findings come in another order.
std::vector<std::string> Lines(const DocumentCheck& check) {
    std::vector<std::string> lines;
    for (const auto& finding : check.findings) {
        lines.push_back(std::string(conversion::FindingKindName(finding.kind)) + ": " +
                        U8(finding.text));
    }
    return lines;
}

struct StandaloneCase {
    // Becomes the last part of the test's name, so it must be unique among the rows and hold only
    // letters, digits and underscores, as GoogleTest requires.
    const char* name;
    DocumentKind kind;
    std::string document;
    // The complete list in order, not a selection: an empty list means the check must find
    // nothing.
    std::vector<std::string> findings;
};

// Holds no state; it only ties the row type to the tests that run once for each row.
class StandaloneCheckTest : public ::testing::TestWithParam<StandaloneCase> {};

// Works on the text alone, with no file or folder involved, so a row can't show findings that
// depend on files beside the document.
TEST_P(StandaloneCheckTest, FindsWhatTheDocumentLacks) {
    const StandaloneCase& c = GetParam();
    EXPECT_EQ(Lines(conversion::CheckNewFormText(c.document, c.kind)), c.findings);
}

// In the row whose value holds semicolons, " Q1" has no "=" and "=x" has no key, so both stay part
// of Title; the tail "Pictures=P;Q," is split at commas only, which gives the single name "P;Q".
// The row with "logo,SIGN," shows that the comma after the last name adds no empty picture, and
// that "logo" is satisfied by the anchor LOGO. The lambda at the end labels each test with its
// row's name instead of an index.
INSTANTIATE_TEST_SUITE_P(
    Findings, StandaloneCheckTest,
    ::testing::Values(
        StandaloneCase{"SoundRtf", DocumentKind::Rtf, Rtf(RtfBookmark("A", "[x=1;y;]")), {}},
        StandaloneCase{"SoundHtml", DocumentKind::Html, Html("<a name=\"A\">[x=1;]</a>"), {}},
        StandaloneCase{"OwnBookmarksAreInformation",
                       DocumentKind::Rtf,
                       Rtf(RtfBookmark("_GoBack", "") + RtfBookmark("T", "[see]x")),
                       {}},
        StandaloneCase{"NoGeneralProperties",
                       DocumentKind::Rtf,
                       "{\\rtf1 " + RtfBookmark("A", "[x;]") + "}",
                       {"no-general-properties: no GENERAL_PROPERTIES bookmark"}},
        StandaloneCase{"LowerCaseAnchorIsNoneToTheScanner",
                       DocumentKind::Html,
                       "<body><a name=\"general_properties\">[a=1;]</a></body>",
                       {"no-general-properties: no GENERAL_PROPERTIES bookmark"}},
        StandaloneCase{"GeneralPropertiesNotBracketed",
                       DocumentKind::Rtf,
                       Rtf("", "ReportType=PolishRTF;"),
                       {"general-properties-unparsed: GENERAL_PROPERTIES doesn't parse: "
                        "\"ReportType=PolishRTF;\" is not in the form [key=value;...]"}},
        StandaloneCase{"GeneralPropertiesFirstItemWithoutEquals",
                       DocumentKind::Html,
                       Html("", "[Note;ReportType=PolishHTML;]"),
                       {"general-properties-unparsed: GENERAL_PROPERTIES doesn't parse: "
                        "\"Note\" is not key=value"}},
        // A piece without a key continues the value before it.
        StandaloneCase{"GeneralPropertiesValueHoldingSemicolons",
                       DocumentKind::Rtf,
                       Rtf("", "[ReportType=PolishRTF;Title=Sales; Q1;=x;Pictures=P;Q,]"),
                       {"missing-picture-bookmark: picture bookmark P;Q is missing"}},
        // Only where readers see a bookmark is there one.
        StandaloneCase{"GeneralPropertiesInASkippedDestination",
                       DocumentKind::Rtf,
                       "{\\rtf1 {\\*\\x {\\*\\bkmkstart GENERAL_PROPERTIES}[a=1;]"
                       "{\\*\\bkmkend GENERAL_PROPERTIES}}}",
                       {"no-general-properties: no GENERAL_PROPERTIES bookmark"}},
        StandaloneCase{"GeneralPropertiesInDocumentInformation",
                       DocumentKind::Rtf,
                       "{\\rtf1 {\\info{\\title {\\*\\bkmkstart GENERAL_PROPERTIES}[a=1;]"
                       "{\\*\\bkmkend GENERAL_PROPERTIES}}}}",
                       {"no-general-properties: no GENERAL_PROPERTIES bookmark"}},
        StandaloneCase{"GeneralPropertiesInSelect",
                       DocumentKind::Html,
                       "<body><select><a name=\"GENERAL_PROPERTIES\">[a=1;]</a></select></body>",
                       {"no-general-properties: no GENERAL_PROPERTIES bookmark"}},
        StandaloneCase{"GeneralPropertiesInSvg",
                       DocumentKind::Html,
                       "<body><svg><a name=\"GENERAL_PROPERTIES\">[a=1;]</a></svg></body>",
                       {"no-general-properties: no GENERAL_PROPERTIES bookmark"}},
        StandaloneCase{"GeneralPropertiesTailNotPictures",
                       DocumentKind::Rtf,
                       Rtf("", "[ReportType=PolishRTF;Title=x]"),
                       {"general-properties-unparsed: GENERAL_PROPERTIES doesn't parse: "
                        "\"Title=x\" after the last \";\" is not a Pictures= list"}},
        StandaloneCase{"ContentWithoutLastSemicolon",
                       DocumentKind::Rtf,
                       Rtf(RtfBookmark("A", "[x=1;y=2]")),
                       {"content-unparsed: bookmark A doesn't parse: \"[x=1;y=2]\" has no \";\" "
                        "after its last line"}},
        StandaloneCase{"MissingPictureBookmark",
                       DocumentKind::Html,
                       Html("<a name=\"LOGO\">[Bookmark=logo;]</a>",
                            "[ReportType=PolishHTML;Pictures=logo,SIGN,]"),
                       {"missing-picture-bookmark: picture bookmark SIGN is missing"}},
        StandaloneCase{"PictureBookmarkWithoutLines",
                       DocumentKind::Rtf,
                       Rtf(RtfBookmark("LOGO", "picture"), "[ReportType=PolishRTF;Pictures=LOGO]"),
                       {"picture-without-lines: picture bookmark LOGO holds no [line;...] "
                        "content"}},
        StandaloneCase{"EmptyLastBookmarkIsThere",
                       DocumentKind::Rtf,
                       "{\\rtf1 " +
                           RtfBookmark("GENERAL_PROPERTIES", "[ReportType=PolishRTF;Pictures=P,]") +
                           RtfBookmark("P", "") + "}",
                       {"picture-without-lines: picture bookmark P holds no [line;...] "
                        "content"}},
        StandaloneCase{"EmptyGeneralPropertiesIsThere",
                       DocumentKind::Rtf,
                       "{\\rtf1 x" + RtfBookmark("GENERAL_PROPERTIES", "") + "}",
                       {"general-properties-unparsed: GENERAL_PROPERTIES doesn't parse: \"\" is "
                        "not in the form [key=value;...]"}},
        // A quoted text is shown whole up to 60 characters, and cut after
        // its 60th with "..." when longer.
        StandaloneCase{"QuotedTextOfTheShownLengthIsWhole",
                       DocumentKind::Rtf,
                       Rtf("", std::string(59, 'a') + "b"),
                       {"general-properties-unparsed: GENERAL_PROPERTIES doesn't parse: \"" +
                        std::string(59, 'a') + "b\" is not in the form [key=value;...]"}},
        StandaloneCase{"QuotedTextOneLongerIsCut",
                       DocumentKind::Rtf,
                       Rtf("", std::string(60, 'a') + "b"),
                       {"general-properties-unparsed: GENERAL_PROPERTIES doesn't parse: \"" +
                        std::string(60, 'a') + "...\" is not in the form [key=value;...]"}},
        StandaloneCase{
            "EscapedGroupIsNoBookmark",
            DocumentKind::Rtf,
            Rtf("\\{\\*\\bkmkstart P\\}[x]{\\*\\bkmkend P}", "[ReportType=PolishRTF;Pictures=P,]"),
            {"missing-picture-bookmark: picture bookmark P is missing"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StandaloneCheckTest, ReadsLinesAndGeneralPropertiesWithTheConversionsEscapesTurnedBack) {
    const DocumentCheck check = conversion::CheckNewFormText(
        Rtf(RtfBookmark("A", "[Path=C:\\\\x\\{;Name=\\'e9\\u8364?;]") + RtfBookmark("B", "text"),
            "[ReportType=PolishRTF;StaticFiles=logo.svg,img\\\\b.png;Pictures=A,]"),
        DocumentKind::Rtf);
    // A is listed here because its content has the form [line;...]; B, with plain text, goes to
    // the other list. GENERAL_PROPERTIES is counted in neither. The assertion stops the test
    // before the indexing below could go out of range.
    ASSERT_EQ(check.bookmarks.size(), 1u);
    EXPECT_EQ(check.bookmarks[0].name, u"A");
    // The ";" that closes a line isn't part of it, and the one before "]" starts no empty third
    // line.
    EXPECT_EQ(check.bookmarks[0].lines,
              (std::vector<std::u16string>{u"Path=C:\\x{", u"Name=\u00e9\u20ac"}));
    ASSERT_EQ(check.otherBookmarks.size(), 1u);
    EXPECT_EQ(check.otherBookmarks[0].content, u"text");
    // Must hold before the dereferences below, so it is an assertion and not an expectation.
    ASSERT_TRUE(check.generalProperties);
    EXPECT_EQ(check.generalProperties->staticFiles,
              (std::vector<std::u16string>{u"logo.svg", u"img\\b.png"}));
    // "Pictures=A," yields one name: nothing follows the comma, so no empty entry is added.
    EXPECT_EQ(check.generalProperties->pictures, std::vector<std::u16string>{u"A"});
    // Sound although B holds no lines, since such a bookmark is information and not a finding, and
    // although logo.svg exists nowhere, since a check of the text alone has no folder to look in.
    EXPECT_TRUE(check.Sound());
}

// Against a description: what the conversion of that description writes,
// read back, is sound; each change to it is reported.
struct AgainstCase {
    const char* name;
    DocumentKind kind;
    std::string document;
    // Section findings come first, in the order of the description's sections, and a difference in
    // the general properties comes last.
    std::vector<std::string> findings;
};

// The Format line holds characters that need escaping in one format or the other: "<", ">" and "&"
// in HTML, braces in RTF. The section [total_] is there to have no matching bookmark in most rows,
// which gives the finding kTypo.
constexpr std::string_view kDescription =
    "[General]\nReportType=PolishRTF\n[FileNames]\nTemplateRTF=a.rtf\n"
    "[TOTAL]\nField=Total\nFormat=<0.00> & {x}\n[total_]\nField=Typo\n";
// Must stay equal to what [General] and [FileNames] above give together, in that order. If only
// one of the two is changed, the rows using it also report general-properties-differ.
constexpr std::string_view kDescribed = "[ReportType=PolishRTF;TemplateRTF=a.rtf;]";

class AgainstDescriptionTest : public ::testing::TestWithParam<AgainstCase> {};

// The steps depend on each other: the analysis fills the map and the general properties, the check
// of the text reads the document's bookmarks, and the comparison then adds its findings to that
// same check. The expected list therefore covers both checks.
TEST_P(AgainstDescriptionTest, ReportsEachSectionThatDidNotArrive) {
    const AgainstCase& c = GetParam();
    description::BookmarkSectionMap map;
    description::GeneralPropertiesText general;
    // A variable with the namespace's name doesn't get in the way of the next line: before "::"
    // the language looks only for namespaces, types and templates, so description:: still means
    // the namespace.
    const auto description = description::DescriptionFile::FromBytes(kDescription);
    description::AnalyseDescriptionAndBookmarks(map, description, general);
    DocumentCheck check = conversion::CheckNewFormText(c.document, c.kind);
    conversion::CheckAgainstDescription(check, c.document, map, general);
    EXPECT_EQ(Lines(check), c.findings);
}

// Expected wherever the document has neither a bookmark total_ nor an anchor TOTAL_. The message
// gives the name as the section spells it.
const std::string kTypo =
    "section-without-bookmark: section [total_]: no bookmark total_ in the document";

INSTANTIATE_TEST_SUITE_P(
    Sections, AgainstDescriptionTest,
    ::testing::Values(
        AgainstCase{"RtfArrived",
                    DocumentKind::Rtf,
                    Rtf(RtfBookmark("TOTAL", "[Field=Total;Format=<0.00> & \\{x\\};]"), kDescribed),
                    {kTypo}},
        AgainstCase{
            "RtfArrivedAsAWordProcessorSavesIt",
            DocumentKind::Rtf,
            Rtf(RtfBookmark("TOTAL", "{\\b [Field=Total;}\\plain Format=<0.00> & \\'7bx\\'7d;]"),
                kDescribed),
            {kTypo}},
        AgainstCase{"RtfBracesReadAsGroupsAreNotTheLines",
                    DocumentKind::Rtf,
                    Rtf(RtfBookmark("TOTAL", "[Field=Total;Format=<0.00> & {x};]"), kDescribed),
                    {"section-not-arrived: section [TOTAL]: line 2 \"Format=<0.00> & {x}\" is "
                     "not in bookmark TOTAL",
                     kTypo}},
        AgainstCase{
            "HtmlArrivedEscaped",
            DocumentKind::Html,
            Html("<a name=\"TOTAL\">[Field=Total;Format=&lt;0.00&gt; &amp; {x};]</a>", kDescribed),
            {kTypo}},
        AgainstCase{"HtmlKeyMatchesTheUpperCaseAnchor",
                    DocumentKind::Html,
                    Html("<a name=\"TOTAL\">[Field=Total;Format=&lt;0.00> & {x};]</a>"
                         "<a name=\"TOTAL_\">[Field=Typo;]</a>",
                         kDescribed),
                    {}},
        AgainstCase{"LineChanged",
                    DocumentKind::Rtf,
                    Rtf(RtfBookmark("TOTAL", "[Field=Total;Format=0.00;]"), kDescribed),
                    {"section-not-arrived: section [TOTAL]: line 2 \"Format=<0.00> & {x}\" is "
                     "not in bookmark TOTAL",
                     kTypo}},
        AgainstCase{"ContentReplacedByText",
                    DocumentKind::Html,
                    Html("<a name=\"TOTAL\">123.45</a>", kDescribed),
                    {"section-not-arrived: section [TOTAL]: bookmark TOTAL holds \"123.45\", not "
                     "the section's lines",
                     kTypo}},
        AgainstCase{"GeneralPropertiesChanged",
                    DocumentKind::Rtf,
                    Rtf(RtfBookmark("TOTAL", "[Field=Total;Format=<0.00> & \\{x\\};]"),
                        "[ReportType=PolishRTF;TemplateRTF=b.rtf;]"),
                    {kTypo,
                     "general-properties-differ: GENERAL_PROPERTIES holds "
                     "\"[ReportType=PolishRTF;TemplateRTF=b.rtf;]\", the description gives "
                     "\"[ReportType=PolishRTF;TemplateRTF=a.rtf;]\""}}),
    [](const auto& info) { return std::string(info.param.name); });

// What a check reads from the files: the document, only as a regular file,
// and the static files beside it.
TEST(NewFormDocumentTest, ChecksTheStaticFilesBesideTheDocumentAndReadsOnlyRegularFiles) {
    TempFolder temp;
    // An empty item names no file.
    temp.Write("r/A.RTF", Rtf("", "[ReportType=PolishRTF;StaticFiles=logo.svg,,img/b.png,c.txt;]"));
    // Listed as logo.svg in the document, so this file is found only if case is ignored.
    temp.Write("r/LOGO.SVG", "<svg/>");
    // A listed name may include a folder, taken relative to the document's own folder.
    temp.Write("r/img/b.png", "png");
    // A folder with the listed name doesn't count as the file, so c.txt is still reported missing.
    temp.MakeFolder("r/c.txt");
    // Has an accepted extension, so it is turned down for being a folder and not for its name.
    temp.MakeFolder("r/D.rtf");
    temp.Write("r/e.doc", "");
    platform::FileContext files;

    EXPECT_EQ(Lines(conversion::CheckNewFormDocument(files, temp.u16("r/A.RTF"))),
              std::vector<std::string>{
                  "missing-static-file: static file c.txt is missing beside the document"});
    EXPECT_EQ(Lines(conversion::CheckNewFormDocument(files, temp.u16("r/D.rtf"))),
              std::vector<std::string>{"unreadable: not a regular file, not read"});
    EXPECT_EQ(Lines(conversion::CheckNewFormDocument(files, temp.u16("r/e.doc"))),
              std::vector<std::string>{
                  "not-rtf-or-html: not an RTF or HTML document (.rtf, .htm, .html)"});
    // The unreadable description is the only finding: the missing c.txt, reported for the same
    // document above, isn't listed here.
    EXPECT_EQ(Lines(conversion::CheckNewFormDocumentAgainst(files, temp.u16("r/A.RTF"),
                                                            temp.u16("r/none.ini"))),
              std::vector<std::string>{"description-unreadable: description " +
                                       U8(temp.u16("r/none.ini")) + " can't be read"});
}

// A ";" in a [General] value: against its description the text is read
// item by item as the description writes it; without, a piece that looks
// like key=value is an item of its own.
TEST(NewFormDocumentTest, ReadsGeneralPropertiesAsTheDescriptionWritesThem) {
    TempFolder temp;
    // Both values hold a ";", but only the piece after the one in Note looks like an item of its
    // own. That difference is what separates the two readings below.
    const std::string ini =
        "[General]\nReportType=PolishRTF\nTitle=Sales; Q1\nNote=a;StaticFiles=evil.txt\n"
        "[FileNames]\nTemplateRTF=a.rtf\n";
    temp.Write("a.ini", ini);
    // Parsed from the same string that was written to a.ini, so the conversion here and the later
    // check against the file start from the same description.
    const auto description = description::DescriptionFile::FromBytes(ini);
    description::BookmarkSectionMap map;
    description::GeneralPropertiesText general;
    description::AnalyseDescriptionAndBookmarks(map, description, general);
    // Has no bookmarks; GENERAL_PROPERTIES gets into the document through the conversion.
    const std::string_view rtf = "{\\rtf1 x}";
    temp.Write("A.RTF", document::ConvertDocument(rtf, DocumentKind::Rtf, map, general).Joined());
    platform::FileContext files;

    const DocumentCheck against =
        conversion::CheckNewFormDocumentAgainst(files, temp.u16("A.RTF"), temp.u16("a.ini"));
    // No missing-static-file here: StaticFiles=evil.txt is read as part of Note's value, so no
    // such file is looked for.
    EXPECT_EQ(Lines(against), std::vector<std::string>{});
    ASSERT_TRUE(against.generalProperties);
    // Items follow the description's order, those of [General] before TemplateRTF from
    // [FileNames].
    EXPECT_EQ(against.generalProperties->items,
              (std::vector<std::pair<std::u16string, std::u16string>>{
                  {u"ReportType", u"PolishRTF"},
                  {u"Title", u"Sales; Q1"},
                  {u"Note", u"a;StaticFiles=evil.txt"},
                  {u"TemplateRTF", u"a.rtf"}}));
    // The same document without its description: " Q1" has no "=" and stays with Title, but
    // "StaticFiles=evil.txt" has a key and becomes an item, so the file is looked for and not
    // found.
    EXPECT_EQ(Lines(conversion::CheckNewFormDocument(files, temp.u16("A.RTF"))),
              std::vector<std::string>{
                  "missing-static-file: static file evil.txt is missing beside the document"});
}

// The files are empty and written out of order, so the result shows that a document is chosen by
// its extension, in either case, and that the list is sorted by name and not by creation.
TEST(NewFormDocumentTest, ListsTheRtfAndHtmlDocumentsOfAFolderInNameOrder) {
    TempFolder temp;
    for (const char* name : {"b.HTM", "A.rtf", "c.html", "d.txt", "e.ini"}) temp.Write(name, "");
    std::vector<std::string> names;
    for (const std::u16string& path : conversion::ListNewFormDocuments(temp.u16())) {
        // Cuts the path after its last separator of either kind. Without a separator, npos + 1
        // wraps to 0 and the whole string is kept.
        names.push_back(U8(path.substr(path.find_last_of(u"/\\") + 1)));
    }
    EXPECT_EQ(names, (std::vector<std::string>{"A.rtf", "b.HTM", "c.html"}));
}

}  // namespace
}  // namespace rendalix::testing
