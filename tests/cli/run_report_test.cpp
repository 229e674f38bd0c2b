// The run report of rendalix-convert --report: each item it lists, shown by
// the smallest template that has it.
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "cli/convert_command.h"
#include "support/temp_folder.h"

namespace rendalix::testing {
namespace {

using nlohmann::json;

// Ends inside [FileNames], so what a row appends has to begin with a section head of its own; a
// bare "Field=Total" would land among the file names. It names t.rtf, which the row must then list
// among its files, unless the missing document is the point. The strings stand above the tables
// because they are built at start-up in the order they are written here, and the tables copy from
// them.
const std::string kRtfHead =
    "[General]\r\nReportType=PolishRTF\r\n[FileNames]\r\nTemplateRTF=t.rtf\r\n";
// The HTML counterpart differs in two places: the report type and the key that names the document,
// TemplateHtml instead of TemplateRTF. Rows built on it mark their places with <a name="...">
// anchors, not with bookmark groups.
const std::string kHtmlHead =
    "[General]\r\nReportType=PolishHTML\r\n[FileNames]\r\nTemplateHtml=t.html\r\n";

// One template and the part of its report a row is about. The test looks up the top-level keys of
// `expected` one by one, so whole keys may be left out, but a key that is given is compared to its
// full depth: "bookmarks" needs "filled", "unfilled" and "undescribed" together, and a list needs
// its items in the report's order.
struct ReportCase {
    // Printed with a failure through SCOPED_TRACE; it is how a failing row is told from the
    // others, as they share one test.
    const char* name;
    std::vector<std::pair<std::string, std::string>> files;  // under lib/; t.ini is the template
    // The template's object, as far as it is given: each key given must be
    // there with this value.
    const char* expected;
};

// Two layers of escaping meet here. The files are ordinary C++ strings, where "\\{" is the two
// bytes \{; the expected texts are raw strings, where "\\{" reaches the JSON parser and becomes \{
// there. Which section wins depends on the kind: in RTF, Picture3 takes LOGO before Picture7 and
// before the section [LOGO], while in HTML [TOTAL] and [total] both fit the anchor TOTAL and
// "total" fills it, as "T" sorts before "t". "undescribed" keeps the document's order, not the
// alphabet's: B stands before A, and once although it starts twice.
const std::vector<ReportCase> kCases = {
    {"a section whose name has a typo leaves the bookmark unfilled",
     {{"t.ini", kRtfHead + "[TOTAL_]\r\nField=Total\r\n"},
      {"t.rtf", "{\\rtf1 {\\*\\bkmkstart TOTAL}0{\\*\\bkmkend TOTAL}}"}},
     R"({"outcome": "converted", "kind": "rtf",
         "bookmarks": {"filled": {},
                       "unfilled": [{"name": "TOTAL_", "section": "TOTAL_",
                                     "reason": "not-in-document"}],
                       "undescribed": ["TOTAL"]}})"},
    {"a picture whose Bookmark names nothing",
     {{"t.ini", kRtfHead + "[Picture0]\r\nBookmark=LOGO\r\nWidth=40\r\n[TOTAL]\r\nField=T\r\n"},
      {"t.rtf", "{\\rtf1 {\\*\\bkmkstart TOTAL}0{\\*\\bkmkend TOTAL}}"}},
     R"({"bookmarks": {"filled": {"TOTAL": "TOTAL"},
                       "unfilled": [{"name": "LOGO", "section": "Picture0",
                                     "reason": "not-in-document"}],
                       "undescribed": []}})"},
    {"a picture fills its bookmark; the lower-numbered picture wins over a section",
     {{"t.ini", kRtfHead + "[Picture3]\r\nBookmark=LOGO\r\n[Picture7]\r\nBookmark=LOGO\r\n"
                           "[LOGO]\r\nField=L\r\n"},
      {"t.rtf", "{\\rtf1 {\\*\\bkmkstart LOGO}0{\\*\\bkmkend LOGO}}"}},
     R"({"bookmarks": {"filled": {"LOGO": "Picture3"},
                       "unfilled": [], "undescribed": []}})"},
    {"an anchor written in lower case is never found",
     {{"t.ini", kHtmlHead + "[total]\r\nField=T\r\n"},
      {"t.html", "<html><body><a name=\"total\">0</a></body></html>"}},
     R"({"kind": "html",
         "bookmarks": {"filled": {},
                       "unfilled": [{"name": "total", "section": "total",
                                     "reason": "not-in-document"}],
                       "undescribed": ["total"]}})"},
    {"two sections for one anchor: the later one in name order fills it",
     {{"t.ini", kHtmlHead + "[TOTAL]\r\nField=A\r\n[total]\r\nField=B\r\n"},
      {"t.html", "<html><body><a name=\"TOTAL\">0</a></body></html>"}},
     R"({"bookmarks": {"filled": {"total": "total"},
                       "unfilled": [{"name": "TOTAL", "section": "TOTAL",
                                     "reason": "filled-by-another-section"}],
                       "undescribed": []}})"},
    {"an RTF bookmark whose start brace is escaped is no group and stays",
     {{"t.ini", kRtfHead + "[A]\r\nField=A\r\n"},
      {"t.rtf", "{\\rtf1 \\{\\*\\bkmkstart A}x{\\*\\bkmkend A}}"}},
     R"({"bookmarks": {"filled": {},
                       "unfilled": [{"name": "A", "section": "A",
                                     "reason": "markers-not-groups"}],
                       "undescribed": []}})"},
    {"RTF searched for no name: each bookmark once, a start group that is no group left out",
     {{"t.ini", kRtfHead},
      {"t.rtf",
       "{\\rtf1 {\\*\\bkmkstart B}x{\\*\\bkmkend B}\\{\\*\\bkmkstart C}"
       "{\\*\\bkmkstart A}{\\*\\bkmkstart B}}"}},
     R"({"bookmarks": {"filled": {}, "unfilled": [], "undescribed": ["B", "A"]}})"},
    {"HTML searched for no name: an anchor in a comment is none",
     {{"t.ini", kHtmlHead},
      {"t.html",
       "<body><!-- <a name=\"C\">c</a> --><a name=\"b\">x</a><a name=\"A\">y</a></body>"}},
     R"({"bookmarks": {"filled": {}, "unfilled": [], "undescribed": ["b", "A"]}})"},
    {"a name no bookmark can hold",
     {{"t.ini", kRtfHead + "[\xce\xa9]\r\nField=T\r\n"}, {"t.rtf", "{\\rtf1 x}"}},
     R"({"bookmarks": {"filled": {},
                       "unfilled": [{"name": "\u03a9", "section": "\u03a9",
                                     "reason": "name-not-writable"}],
                       "undescribed": []}})"},
    {"a document of another kind fills no bookmark",
     {{"t.ini",
       "[General]\r\nReportType=PolishRTF\r\n[FileNames]\r\nTemplateRTF=t.txt\r\n"
       "[TOTAL]\r\nField=T\r\n"},
      {"t.txt", "text"}},
     R"({"outcome": "converted", "kind": "other",
         "bookmarks": {"filled": {},
                       "unfilled": [{"name": "TOTAL", "section": "TOTAL",
                                     "reason": "document-kind-has-no-bookmarks"}],
                       "undescribed": []}})"},
    {"static files: copied, missing, refused, already present, not copied",
     {{"t.ini", kRtfHead + "[StaticFiles]\r\nlogo.svg\r\ngone.svg\r\n..\\up.txt\r\n/etc/hosts\r\n"
                           "present.txt\r\nsub\\x.txt\r\n"},
      {"t.rtf", "{\\rtf1 x}"},
      {"logo.svg", "<svg/>"},
      {"up.txt", "u"},
      {"present.txt", "new"},
      {"sub/x.txt", "x"}},
     R"({"staticFiles": [{"name": "logo.svg", "outcome": "copied"},
                         {"name": "gone.svg", "outcome": "missing"},
                         {"name": "..\\up.txt", "outcome": "refused"},
                         {"name": "/etc/hosts", "outcome": "refused"},
                         {"name": "present.txt", "outcome": "already-present"},
                         {"name": "sub\\x.txt", "outcome": "not-copied"}]})"},
    {"a skipped template still copies its static files",
     {{"t.ini", "[General]\r\nReportType=Letter\r\n[StaticFiles]\r\nlogo.svg\r\n"},
      {"logo.svg", "<svg/>"}},
     R"({"outcome": "skipped", "document": null, "kind": null, "result": null,
         "staticFiles": [{"name": "logo.svg", "outcome": "copied"}]})"},
    {"escapes in RTF: braces, in a line and in the general properties",
     {{"t.ini",
       "[General]\r\nReportType=PolishRTF\r\nTitle=a}\r\n[FileNames]\r\n"
       "TemplateRTF=t.rtf\r\n[TOTAL]\r\nFormat={0\r\nPlain={0}\r\n"},
      {"t.rtf", "{\\rtf1 {\\*\\bkmkstart TOTAL}0{\\*\\bkmkend TOTAL}}"}},
     R"({"escapes": [{"bookmark": "TOTAL", "inserted": "[Format={0;Plain={0};]",
                      "written": "[Format=\\{0;Plain=\\{0\\};]"},
                     {"bookmark": "GENERAL_PROPERTIES",
                      "inserted": "[ReportType=PolishRTF;Title=a};TemplateRTF=t.rtf;]",
                      "written": "[ReportType=PolishRTF;Title=a\\};TemplateRTF=t.rtf;]"}]})"},
    {"escapes in HTML: every \"<\" of a line",
     {{"t.ini", kHtmlHead + "[TOTAL]\r\nNote=<!-- x\r\nBold=<b>y</b>\r\n"},
      {"t.html", "<html><body><a name=\"TOTAL\">0</a></body></html>"}},
     R"({"escapes": [{"bookmark": "TOTAL", "inserted": "[Note=<!-- x;Bold=<b>y</b>;]",
                      "written": "[Note=&lt;!-- x;Bold=&lt;b>y&lt;/b>;]"}]})"},
    {"no escapes where the text holds no markup character",
     {{"t.ini", kRtfHead + "[TOTAL]\r\nPath=C:/Reports\r\nFormat=<0:N2> & x\r\n"},
      {"t.rtf", "{\\rtf1 {\\*\\bkmkstart TOTAL}0{\\*\\bkmkend TOTAL}}"}},
     R"({"escapes": [], "movedOut": []})"},
    {"RTF: another bookmark's start group moved out of a replaced content",
     {{"t.ini", kRtfHead + "[A]\r\nField=A\r\n"},
      {"t.rtf",
       "{\\rtf1 {\\*\\bkmkstart A}x{\\*\\bkmkstart B}y{\\*\\bkmkend A}z"
       "{\\*\\bkmkend B}}"}},
     R"({"bookmarks": {"filled": {"A": "A"}, "unfilled": [],
                       "undescribed": ["B"]},
         "movedOut": [{"bookmarks": ["A"], "kept": ["{\\*\\bkmkstart B}"]}]})"},
    {"RTF: a brace whose partner lies outside moved out with it",
     {{"t.ini", kRtfHead + "[A]\r\nField=A\r\n"},
      {"t.rtf", "{\\rtf1 {\\b {\\*\\bkmkstart A}x}{\\*\\bkmkend A}}"}},
     R"({"movedOut": [{"bookmarks": ["A"], "kept": ["}"]}]})"},
    {"HTML: readers end an anchor at the next one's start tag, so nothing is moved out",
     {{"t.ini", kHtmlHead + "[A]\r\nField=A\r\n"},
      {"t.html", "<body><a name=\"A\">x<a name=\"B\">y</a></body>"}},
     R"({"bookmarks": {"filled": {"A": "A"}, "unfilled": [],
                       "undescribed": ["B"]},
         "movedOut": []})"},
    {"a missing document",
     {{"t.ini", kRtfHead + "[A]\r\nField=A\r\n"}},
     R"({"outcome": "failed", "kind": "rtf", "result": null,
         "bookmarks": {"filled": {}, "unfilled": [], "undescribed": []}})"},
};

// Runs the command inside the test process, with string streams in place of the standard ones, and
// reads the report back from report.json in the test's folder. The arguments must therefore name
// that very path after --report. A report that isn't valid JSON makes the parser throw, which
// fails the test.
json RunReport(TempFolder& temp, const std::vector<std::string>& arguments, std::string& log) {
    std::ostringstream out;
    std::ostringstream err;
    // The exit status is not compared, since a template that fails, such as the one whose document
    // is missing, still has to appear in the report.
    cli::RunConvertCommand(arguments, out, err);
    log = out.str();
    // A non-fatal check, because the fatal ASSERT forms return without a value and can't be used
    // in a function that returns one.
    EXPECT_EQ(err.str(), "");
    return json::parse(temp.Read("report.json"));
}

// Each row is converted by itself in a fresh folder, then its template's object is compared key by
// key with what the row gives.
TEST(RunReport, ListsWhatBecameOfEachTemplate) {
    for (const ReportCase& c : kCases) {
        SCOPED_TRACE(c.name);
        // Made inside the loop, so that no row finds documents, results or a report left by the
        // row before it.
        TempFolder temp;
        for (const auto& [name, bytes] : c.files) temp.Write("lib/" + name, bytes);
        // Written for every row, though one row alone lists present.txt as a static file. That
        // row's lib/present.txt holds "new", so the "old" read back at the end shows that a file
        // already in the result folder isn't overwritten.
        temp.Write("out/present.txt", "old");
        std::string log;
        const json report =
            RunReport(temp,
                      {"-o", temp.path().string() + "/out", "--report",
                       temp.path().string() + "/report.json", temp.path().string() + "/lib/t.ini"},
                      log);
        // Fatal, because the next line takes element 0, which an empty list doesn't have. A wrong
        // count ends the whole test, not just this row.
        ASSERT_EQ(report["templates"].size(), 1u);
        const json& got = report["templates"][0];
        const json expected = json::parse(c.expected);
        // Walks the expected keys, not the report's: a row that gives "escapes" and "movedOut"
        // says nothing about "bookmarks", and a new key in the report leaves these rows as they
        // are.
        for (auto item = expected.begin(); item != expected.end(); ++item) {
            // value() with a null default lets an absent key compare as null; operator[] on a
            // const object must not be used for a key that isn't there. The message prints what
            // the report held under the key.
            EXPECT_EQ(got.value(item.key(), json()), item.value())
                << item.key() << ": " << got.value(item.key(), json()).dump();
        }
        EXPECT_EQ(temp.Read("out/present.txt"), "old");
    }
}

// Whole reports of templates in which every field has a value of its own,
// so that a field that takes another's value, or a section given to the
// wrong bookmark, shows. Paths are written from the test's folder, "T/".
struct WholeReportCase {
    // Shown with a failure, beside the whole report the program gave.
    const char* name;
    // A name may climb out of lib/: "../out/V.RTF/kept.txt" puts a folder named V.RTF into the
    // result folder, so that the result of v.ini can't be written under that name.
    std::vector<std::pair<std::string, std::string>> files;  // under lib/
    // The choice shows in the report: a template given by its path has "T/lib/t.ini" as its name,
    // one found in the folder has "t.ini", and both have the full path as their description.
    const char* path;      // under lib/: a template, or "" for the whole folder
    // Taken from the test's folder. "lib/t.rtf/out" lies below a file, which is how a row gets a
    // result folder that can't be created.
    const char* output;    // the result folder
    // Keys must stand in the order the report writes them, as the comparison keeps order. Paths
    // begin with "T/", and the text of a "why" is the placeholder WORDS.
    const char* expected;  // the whole report
};

// The raw strings carry the delimiter json because reasons such as "failed (... doesn't exist)"
// contain a parenthesis followed by a quote, which would end a plain raw string early. In the
// first row LOGA and LOGZ sort on either side of LOGO, which Picture12 fills, so a lookup that
// took a neighbour would give LOGO the wrong section. In the second, "TOTAL" comes before "total"
// in map order, so Picture0 with Bookmark=total fills the anchor and [TOTAL] is left over.
// Documents and results appear in upper case: t.rtf is reported as T.RTF.
const std::vector<WholeReportCase> kWholeCases = {
    {"names that sort before and after a picture's: only the picture's own is its section",
     {{"t.ini",
       "[General]\r\nReportType=PolishRTF\r\nTitle=Inv\r\n[FileNames]\r\n"
       "TemplateRTF=t.rtf\r\n[StaticFiles]\r\nlogo.svg\r\ngone.svg\r\n"
       "[Picture12]\r\nBookmark=LOGO\r\n[Picture3]\r\nBookmark=SG\r\n"
       "[AB]\r\nF=1\r\n[LOGA]\r\nF=2\r\n[LOGZ]\r\nF=3\r\n[ZZZZZ]\r\nF=4\r\n"
       "[AA_]\r\nF=5\r\n[ZZZZZZ]\r\nF=6\r\n"},
      {"t.rtf",
       "{\\rtf1 {\\*\\bkmkstart ZZZZZ}5{\\*\\bkmkend ZZZZZ}{\\*\\bkmkstart LOGZ}4"
       "{\\*\\bkmkend LOGZ}{\\*\\bkmkstart LOGO}3{\\*\\bkmkend LOGO}{\\*\\bkmkstart LOGA}2"
       "{\\*\\bkmkend LOGA}{\\*\\bkmkstart AB}1{\\*\\bkmkend AB}{\\*\\bkmkstart OWN}"
       "{\\*\\bkmkend OWN}}"},
      {"logo.svg", "<svg/>"}},
     "t.ini",
     "out",
     R"json({"resultFolder": "T/out/", "resultFolderCreated": true,
         "summary": {"converted": 1, "skipped": 0, "errors": 0},
         "templates": [
           {"name": "T/lib/t.ini", "description": "T/lib/t.ini", "outcome": "converted",
            "reason": "converted successfully", "document": "T/lib/T.RTF", "kind": "rtf",
            "result": "T/out/T.RTF",
            "bookmarks": {
              "filled": {"AB": "AB", "LOGA": "LOGA", "LOGO": "Picture12", "LOGZ": "LOGZ",
                         "ZZZZZ": "ZZZZZ"},
              "unfilled": [{"name": "AA_", "section": "AA_", "reason": "not-in-document"},
                           {"name": "SG", "section": "Picture3", "reason": "not-in-document"},
                           {"name": "ZZZZZZ", "section": "ZZZZZZ",
                            "reason": "not-in-document"}],
              "undescribed": ["OWN"]},
            "staticFiles": [{"name": "logo.svg", "outcome": "copied"},
                            {"name": "gone.svg", "outcome": "missing"}],
            "escapes": [], "movedOut": []}]})json"},
    {"a picture and a section fill one anchor: the later in map order wins",
     {{"t.ini",
       "[General]\r\nReportType=PolishHTML\r\n[FileNames]\r\nTemplateHtml=t.html\r\n"
       "[TOTAL]\r\nField=A\r\n[Picture0]\r\nBookmark=total\r\n"},
      {"t.html", "<body><a name=\"TOTAL\">0</a><a name=\"own\">o</a></body>"}},
     "t.ini",
     "out",
     R"json({"resultFolder": "T/out/", "resultFolderCreated": true,
         "summary": {"converted": 1, "skipped": 0, "errors": 0},
         "templates": [
           {"name": "T/lib/t.ini", "description": "T/lib/t.ini", "outcome": "converted",
            "reason": "converted successfully", "document": "T/lib/T.HTML", "kind": "html",
            "result": "T/out/T.HTML",
            "bookmarks": {
              "filled": {"total": "Picture0"},
              "unfilled": [{"name": "TOTAL", "section": "TOTAL",
                            "reason": "filled-by-another-section"}],
              "undescribed": ["own"]},
            "staticFiles": [], "escapes": [], "movedOut": []}]})json"},
    {"an empty last RTF bookmark is filled; a failed template has no result, not even one whose "
     "result could not be written",
     {{"t.ini",
       "[General]\r\nReportType=PolishRTF\r\n[FileNames]\r\nTemplateRTF=t.rtf\r\n"
       "[StaticFiles]\r\nsub\\x.txt\r\n[END]\r\nField=E\r\n"},
      {"t.rtf", "{\\rtf1 x{\\*\\bkmkstart END}{\\*\\bkmkend END}}"},
      {"sub/x.txt", "x"},
      {"u.ini",
       "[General]\r\nReportType=PolishHTML\r\n[FileNames]\r\nTemplateHtml=u.htm\r\n"
       "[StaticFiles]\r\n..\\up.txt\r\n[X]\r\nField=X\r\n"},
      {"v.ini", "[General]\r\nReportType=PolishRTF\r\n[FileNames]\r\nTemplateRTF=v.rtf\r\n"},
      {"v.rtf", "{\\rtf1 v}"},
      // A folder where its result would go.
      {"../out/V.RTF/kept.txt", "k"}},
     "",
     "out",
     R"json({"resultFolder": "T/out/", "resultFolderCreated": true,
         "summary": {"converted": 1, "skipped": 0, "errors": 2},
         "templates": [
           {"name": "t.ini", "description": "T/lib/t.ini", "outcome": "converted",
            "reason": "converted successfully", "document": "T/lib/T.RTF", "kind": "rtf",
            "result": "T/out/T.RTF",
            "bookmarks": {"filled": {"END": "END"}, "unfilled": [], "undescribed": []},
            "staticFiles": [{"name": "sub\\x.txt", "outcome": "not-copied"}],
            "escapes": [{"bookmark": "GENERAL_PROPERTIES",
              "inserted": "[ReportType=PolishRTF;TemplateRTF=t.rtf;StaticFiles=sub\\x.txt;]",
              "written": "[ReportType=PolishRTF;TemplateRTF=t.rtf;StaticFiles=sub\\\\x.txt;]"}],
            "movedOut": []},
           {"name": "u.ini", "description": "T/lib/u.ini", "outcome": "failed",
            "reason": "failed (template file T/lib/U.HTM doesn't exist)",
            "why": {"code": "not-found", "text": "WORDS"},
            "document": "T/lib/U.HTM", "kind": "html", "result": null,
            "bookmarks": {"filled": {}, "unfilled": [], "undescribed": []},
            "staticFiles": [{"name": "..\\up.txt", "outcome": "refused"}],
            "escapes": [], "movedOut": []},
           {"name": "v.ini", "description": "T/lib/v.ini", "outcome": "failed",
            "reason": "failed (error creating result template file T/out/V.RTF)",
            "why": {"code": "in-the-way", "text": "WORDS"},
            "document": "T/lib/V.RTF", "kind": "rtf", "result": null,
            "bookmarks": {"filled": {}, "unfilled": [], "undescribed": []},
            "staticFiles": [], "escapes": [], "movedOut": []}]})json"},
    {"a result folder that can't be created",
     {{"t.ini", "[General]\r\nReportType=PolishRTF\r\n[FileNames]\r\nTemplateRTF=t.rtf\r\n"},
      {"t.rtf", "{\\rtf1 x}"}},
     "t.ini",
     "lib/t.rtf/out",
     R"json({"resultFolder": "T/lib/t.rtf/out/", "resultFolderCreated": false,
         "summary": {"converted": 0, "skipped": 0, "errors": 0}, "templates": []})json"},
};

// The paths in a report, written from the test's folder "T" with "/" between
// their parts.
void WritePathsFromT(nlohmann::ordered_json& report, const TempFolder& temp) {
    const std::string folder = temp.path().string();
    // Changes one value in place, through the reference.
    const auto fromT = [&](nlohmann::ordered_json& value) {
        // A template without a document or a result has null there, and turning null into a string
        // would throw.
        if (!value.is_string()) return;
        std::string text = value;
        // A reason holds its path in the middle of a sentence, so the folder is looked for
        // anywhere in the text and replaced each time it occurs. With the folder /tmp/x,
        // "/tmp/x/lib/t.ini" becomes "T/lib/t.ini"; the search goes on at `at + 1`, just behind
        // the "T".
        for (std::size_t at = text.find(folder); at != std::string::npos;
             at = text.find(folder, at + 1)) {
            text.replace(at, folder.size(), "T");
        }
#ifdef _WIN32
        // After the search, not before it: the folder's own name is written with backslashes and
        // would no longer be found.
        std::replace(text.begin(), text.end(), '\\', '/');
#endif
        value = text;
    };
    fromT(report["resultFolder"]);
    // By reference, so that the changes reach the report. A run whose result folder couldn't be
    // created has an empty list, and nothing is done.
    for (nlohmann::ordered_json& t : report["templates"]) {
        for (const char* key : {"name", "description", "reason", "document", "result"}) {
            fromT(t[key]);
        }
    }
}

// A failure's reason is in the system's own words, which differ from system
// to system: only that there are some is compared (and on Windows, whose
// codes for some failures differ, only that there is a code).
void WithWhyInWordsOfNoSystem(nlohmann::ordered_json& report) {
    for (nlohmann::ordered_json& t : report["templates"]) {
        // Asked with contains(), since operator[] would add an empty "why" to templates that were
        // converted.
        if (!t.contains("why")) continue;
        nlohmann::ordered_json& why = t["why"];
        // An absent or empty text becomes "", which differs from the expected WORDS, so a failure
        // without an explanation is still noticed.
        why["text"] = why.value("text", "").empty() ? "" : "WORDS";
#ifdef _WIN32
        // Replaces codes such as "not-found" on the expected side too, which is why the function
        // has to be run on both reports.
        why["code"] = why.value("code", "").empty() ? "" : "CODE";
#endif
    }
}

// Compares the entire report, so a key that is added, dropped, renamed or moved fails here, where
// the row-by-row test above looks just at the keys it is given.
TEST(RunReport, EveryFieldWhole) {
    for (const WholeReportCase& c : kWholeCases) {
        SCOPED_TRACE(c.name);
        TempFolder temp;
        for (const auto& [name, bytes] : c.files) temp.Write("lib/" + name, bytes);
        std::ostringstream out;
        std::ostringstream err;
        // With "-" the report goes to `out`, which must then hold JSON and nothing else, or
        // parsing throws. `err` isn't expected to be empty, as the log is written there in that
        // case. An empty `path` is recognised by its first character being the terminator, and
        // stands for the folder lib.
        cli::RunConvertCommand(
            {"-o", U8(temp.u16(c.output)), "--report", "-",
             U8(*c.path ? temp.u16(std::string("lib/") + c.path) : temp.u16("lib"))},
            out, err);
        // ordered_json keeps keys as they were written and compares them in that order; plain json
        // would sort them and hide a change of order.
        nlohmann::ordered_json got = nlohmann::ordered_json::parse(out.str());
        // Applied to the program's report alone, as the expected text is already written from "T".
        WritePathsFromT(got, temp);
        nlohmann::ordered_json expected = nlohmann::ordered_json::parse(c.expected);
        // Both sides go through the same replacement, so that what differs between systems is
        // equal before they are compared.
        WithWhyInWordsOfNoSystem(got);
        WithWhyInWordsOfNoSystem(expected);
        // Non-fatal, so the remaining rows still run; the indented report in the message can be
        // held against the row's text.
        EXPECT_EQ(got, expected) << got.dump(2);
    }
}

}  // namespace
}  // namespace rendalix::testing
