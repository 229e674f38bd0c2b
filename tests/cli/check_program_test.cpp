// rendalix-convert --check end to end: exit codes, the findings as printed,
// and the JSON report on standard output.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "cli/program_runner.h"
#include "support/temp_folder.h"

namespace rendalix::testing {
namespace {

const std::string kProgram = RENDALIX_CONVERT_PROGRAM;

// Converts a small library into out before each test, so that the checks start from a result the
// program itself wrote. The tests then damage that result, change its description or add documents
// of their own.
class CheckProgramTest : public ::testing::Test {
  protected:
    CheckProgramTest() {
        temp.Write("lib/a.ini",
                   "[General]\nReportType=PolishRTF\n[FileNames]\nTemplateRTF=a.rtf\n"
                   "[StaticFiles]\nlogo.svg\n[NAME]\nField=Name\n");
        temp.Write("lib/a.rtf", "{\\rtf1 {\\*\\bkmkstart NAME}x{\\*\\bkmkend NAME}}");
        temp.Write("lib/logo.svg", "<svg/>");
        const ProgramRun convert = Run({"-o", "out", "lib"});
        // An EXPECT, as the ASSERT macros return from the function and can't be used in a
        // constructor.
        EXPECT_EQ(convert.exitCode, 0) << convert.out << convert.err;
    }

    ProgramRun Run(const std::vector<std::string>& arguments) {
        // The program runs inside the temporary folder, so the tests can give relative paths and
        // expect the same short paths in the output.
        return RunProgram(kProgram, arguments, {.workingFolder = temp.path(), .environment = {}});
    }

    TempFolder temp;
};

TEST_F(CheckProgramTest, ASoundResultExitsWithZero) {
    const ProgramRun run = Run({"--check", "out"});
    // The conversion wrote a.rtf as A.RTF. The one bookmark with lines is NAME; GENERAL_PROPERTIES
    // is named separately and isn't counted with it.
    EXPECT_EQ(run.out,
              "out/A.RTF: sound (GENERAL_PROPERTIES, 1 bookmark with lines, 0 other bookmarks)\n"
              "Checked 1 document: 1 sound, 0 with findings\n");
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.exitCode, 0);

    const ProgramRun against = Run({"--check", "out/A.RTF", "--against", "lib/a.ini"});
    EXPECT_EQ(against.exitCode, 0) << against.out;
}

TEST_F(CheckProgramTest, FindingsExitWithOneLinePerFinding) {
    // Two independent faults are made after the conversion: a static file is removed from the
    // result, and the description gains a line that the document was never given.
    std::filesystem::remove(temp.path() / "out/logo.svg");
    temp.Write("lib/a.ini",
               "[General]\nReportType=PolishRTF\n[FileNames]\nTemplateRTF=a.rtf\n"
               "[StaticFiles]\nlogo.svg\n[NAME]\nField=Name\nFormat=0.00\n");
    const ProgramRun run = Run({"--check", "out/A.RTF", "--against", "lib/a.ini"});
    EXPECT_EQ(run.out,
              "out/A.RTF: section [NAME]: line 2 \"Format=0.00\" is not in bookmark NAME\n"
              "out/A.RTF: static file logo.svg is missing beside the document\n"
              "Checked 1 document: 0 sound, 1 with findings\n");
    EXPECT_EQ(run.exitCode, 1);

    // The template itself is no new-form template.
    const ProgramRun old = Run({"--check", "lib"});
    // The folder also holds a.ini and logo.svg, yet one document is counted: just a.rtf is
    // checked.
    EXPECT_EQ(old.out,
              "lib/a.rtf: no GENERAL_PROPERTIES bookmark\n"
              "Checked 1 document: 0 sound, 1 with findings\n");
    EXPECT_EQ(old.exitCode, 1);
}

TEST_F(CheckProgramTest, WrongArgumentsExitWithTwo) {
    // Each case pairs a command line with the message it must bring. The shared prefix and the
    // hint at --help are added in the loop.
    const struct {
        std::vector<std::string> arguments;
        std::string message;
    } cases[] = {
        {{"--check"}, "no document or folder to check given"},
        {{"--check", "gone"}, "no such file or folder: gone"},
        {{"--check", "-o", "x", "out"}, "--check writes no results: -o doesn't go with it"},
        {{"--check", "out", "--report"}, "option --report needs a file"},
        {{"--check", "out/A.RTF", "lib/a.rtf", "--against", "lib/a.ini"},
         "--against checks one document: give one PATH"},
        {{"--check", "out", "--against", "lib/a.ini"},
         "--against checks one document, not a folder"},
        {{"--check", "out/A.RTF", "--against", "lib/gone.ini"},
         "no such description file: lib/gone.ini"},
        {{"--check", "--fast", "out"}, "unknown option: --fast"},
    };
    for (const auto& c : cases) {
        const ProgramRun run = Run(c.arguments);
        // The message goes to standard error and standard output stays empty, so a caller reading
        // a report gets no stray text. Exit code 2 keeps a wrong command line apart from 1, which
        // means findings.
        EXPECT_EQ(run.err, "rendalix-convert: " + c.message + "\nTry 'rendalix-convert --help'.\n");
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.exitCode, 2) << c.message;
    }
}

TEST_F(CheckProgramTest, ReportToStandardOutputSendsTheFindingsToStandardError) {
    const ProgramRun run = Run({"--check", "--report", "-", "out"});
    // These are the lines that the first test expects on standard output; here that stream belongs
    // to the report.
    EXPECT_EQ(run.err,
              "out/A.RTF: sound (GENERAL_PROPERTIES, 1 bookmark with lines, 0 other bookmarks)\n"
              "Checked 1 document: 1 sound, 0 with findings\n");
    // The report must start at the very first byte, so that the whole output can be parsed as
    // JSON.
    EXPECT_TRUE(run.out.starts_with("{\n  \"sound\": true,\n  \"documents\": [\n")) << run.out;
    // The line breaks and spaces are part of the check: they fix the nesting depth of the printed
    // report, which the parsed comparisons of the next test don't see.
    EXPECT_NE(run.out.find("\"lines\": [\n            \"Field=Name\"\n          ]"),
              std::string::npos)
        << run.out;
    EXPECT_EQ(run.exitCode, 0);

    // To a file, written whole; the findings stay on standard output.
    const ProgramRun toFile = Run({"--check", "--report=report.json", "out", "lib"});
    // out is sound, but lib/a.rtf has no GENERAL_PROPERTIES. One document with findings is enough
    // for exit code 1 and for "sound": false at the top of the report.
    EXPECT_EQ(toFile.exitCode, 1);
    EXPECT_TRUE(temp.Read("report.json").starts_with("{\n  \"sound\": false,"));
    // Never in place of a document it checks: report_refusal_test.cpp.
}

// Whole reports of documents in which every field has a value of its own.
TEST_F(CheckProgramTest, ReportHoldsEveryFieldWhole) {
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        int exitCode;
        std::string expected;
    };
    // An empty item of StaticFiles= names no file; the last bookmark, empty,
    // is the document's own.
    temp.Write("res/A.RTF",
               "{\\rtf1 {\\*\\bkmkstart P}[Bookmark=P;]{\\*\\bkmkend P}{\\*\\bkmkstart BAD}[x]"
               "{\\*\\bkmkend BAD}{\\*\\bkmkstart GENERAL_PROPERTIES}[ReportType=PolishRTF;"
               "StaticFiles=logo.svg,,gone.svg;Pictures=P,]{\\*\\bkmkend GENERAL_PROPERTIES}"
               "{\\*\\bkmkstart OWN}{\\*\\bkmkend OWN}}");
    // logo.svg is there and gone.svg is not, so of the three StaticFiles items just the last gives
    // a finding.
    temp.Write("res/logo.svg", "<svg/>");
    // A picture and a section fill one anchor: the conversion writes them in
    // map order ("TOTAL" before "total"), so the picture's lines stay there.
    temp.Write("two/t.ini",
               "[General]\r\nReportType=PolishHTML\r\n[FileNames]\r\nTemplateHtml=t.html\r\n"
               "[TOTAL]\r\nField=A\r\n[Picture0]\r\nBookmark=total\r\n");
    // Both HTML documents end with this text, so they differ only in what the TOTAL anchor holds.
    const std::string general =
        "<a name=\"GENERAL_PROPERTIES\">[ReportType=PolishHTML;TemplateHtml=t.html;"
        "Pictures=total,]</a></body>";
    temp.Write("two/T.HTML", "<body><a name=\"TOTAL\">[Bookmark=total;]</a>" + general);
    // T.HTML holds the picture's line, as the conversion would leave it, and must be sound
    // although Field=A is absent. This one holds the section's line instead, so the picture's line
    // is reported as not arrived.
    temp.Write("two/SECTION.HTML", "<body><a name=\"TOTAL\">[Field=A;]</a>" + general);
    // The report of one of them, whose anchor holds `line`, against two/t.ini.
    const auto AgainstTwo = [](const std::string& path, const std::string& line,
                               const std::string& findings) {
        // The parts that both reports share, with path, lines and findings left empty to be filled
        // in below.
        auto report = nlohmann::ordered_json::parse(R"({"sound": true, "documents": [
              {"path": "", "kind": "html", "sound": true,
               "generalProperties": {
                 "text": "[ReportType=PolishHTML;TemplateHtml=t.html;Pictures=total,]",
                 "parses": true,
                 "items": [{"key": "ReportType", "value": "PolishHTML"},
                           {"key": "TemplateHtml", "value": "t.html"},
                           {"key": "Pictures", "value": "total,"}],
                 "staticFiles": [], "pictures": ["total"]},
               "bookmarks": [{"name": "TOTAL", "lines": []}],
               "otherBookmarks": [], "findings": [], "against": "two/t.ini"}]})");
        nlohmann::ordered_json& document = report["documents"][0];
        document["path"] = path;
        document["bookmarks"][0]["lines"].push_back(line);
        document["findings"] = nlohmann::ordered_json::parse(findings);
        // Both flags follow from the findings: "[]" makes them true, a list with one finding makes
        // them false. That holds for the whole report because it has a single document.
        report["sound"] = document["sound"] = document["findings"].empty();
        return report.dump();
    };
    // In the first case BAD shows up in the findings alone, in neither list of bookmarks, while
    // the empty OWN is listed with the other bookmarks. The empty item between the two commas is
    // kept as "" in staticFiles, but the comma that ends Pictures adds no empty picture.
    const std::vector<Case> cases = {
        {"an empty static file item, an unparsed and an empty last bookmark",
         {"--check", "--report", "-", "res/A.RTF"},
         1,
         R"({"sound": false, "documents": [
              {"path": "res/A.RTF", "kind": "rtf", "sound": false,
               "generalProperties": {
                 "text": "[ReportType=PolishRTF;StaticFiles=logo.svg,,gone.svg;Pictures=P,]",
                 "parses": true,
                 "items": [{"key": "ReportType", "value": "PolishRTF"},
                           {"key": "StaticFiles", "value": "logo.svg,,gone.svg"},
                           {"key": "Pictures", "value": "P,"}],
                 "staticFiles": ["logo.svg", "", "gone.svg"],
                 "pictures": ["P"]},
               "bookmarks": [{"name": "P", "lines": ["Bookmark=P"]}],
               "otherBookmarks": [{"name": "OWN", "content": ""}],
               "findings": [
                 {"kind": "content-unparsed", "subject": "BAD",
                  "text": "bookmark BAD doesn't parse: \"[x]\" has no \";\" after its last line"},
                 {"kind": "missing-static-file", "subject": "gone.svg",
                  "text": "static file gone.svg is missing beside the document"}]}]})"},
        {"against a description whose picture and section fill one anchor",
         {"--check", "--report", "-", "two/T.HTML", "--against", "two/t.ini"},
         0,
         AgainstTwo("two/T.HTML", "Bookmark=total", "[]")},
        {"against it, the anchor holding the section's lines instead",
         {"--check", "--report", "-", "two/SECTION.HTML", "--against", "two/t.ini"},
         1,
         AgainstTwo("two/SECTION.HTML", "Field=A",
                    R"([{"kind": "section-not-arrived", "subject": "total",
                         "text": "section [total]: line 1 \"Bookmark=total\" is not in bookmark TOTAL"}])")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ProgramRun run = Run(c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
        // Both sides are parsed, so spacing doesn't matter. The order of keys still does, because
        // ordered_json compares objects in their order of insertion; plain json would let swapped
        // fields pass.
        EXPECT_EQ(nlohmann::ordered_json::parse(run.out), nlohmann::ordered_json::parse(c.expected))
            << run.out;
    }
}

}  // namespace
}  // namespace rendalix::testing
