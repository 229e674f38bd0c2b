// rendalix-convert --check end to end: exit codes, the findings as printed,
// and the JSON report on standard output.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cli/program_runner.h"
#include "support/temp_folder.h"

namespace rendalix::testing {
namespace {

const std::string kProgram = RENDALIX_CONVERT_PROGRAM;

class CheckProgramTest : public ::testing::Test {
  protected:
    CheckProgramTest() {
        temp.Write("lib/a.ini",
                   "[General]\nReportType=PolishRTF\n[FileNames]\nTemplateRTF=a.rtf\n"
                   "[StaticFiles]\nlogo.svg\n[NAME]\nField=Name\n");
        temp.Write("lib/a.rtf", "{\\rtf1 {\\*\\bkmkstart NAME}x{\\*\\bkmkend NAME}}");
        temp.Write("lib/logo.svg", "<svg/>");
        const ProgramRun convert = Run({"-o", "out", "lib"});
        EXPECT_EQ(convert.exitCode, 0) << convert.out << convert.err;
    }

    ProgramRun Run(const std::vector<std::string>& arguments) {
        return RunProgram(kProgram, arguments, {.workingFolder = temp.path(), .environment = {}});
    }

    TempFolder temp;
};

TEST_F(CheckProgramTest, ASoundResultExitsWithZero) {
    const ProgramRun run = Run({"--check", "out"});
    EXPECT_EQ(run.out,
              "out/A.RTF: sound (GENERAL_PROPERTIES, 1 bookmark with lines, 0 other bookmarks)\n"
              "Checked 1 document: 1 sound, 0 with findings\n");
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.exitCode, 0);

    const ProgramRun against = Run({"--check", "out/A.RTF", "--against", "lib/a.ini"});
    EXPECT_EQ(against.exitCode, 0) << against.out;
}

TEST_F(CheckProgramTest, FindingsExitWithOneLinePerFinding) {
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
    EXPECT_EQ(old.out,
              "lib/a.rtf: no GENERAL_PROPERTIES bookmark\n"
              "Checked 1 document: 0 sound, 1 with findings\n");
    EXPECT_EQ(old.exitCode, 1);
}

TEST_F(CheckProgramTest, WrongArgumentsExitWithTwo) {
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
        EXPECT_EQ(run.err, "rendalix-convert: " + c.message + "\nTry 'rendalix-convert --help'.\n");
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.exitCode, 2) << c.message;
    }
}

TEST_F(CheckProgramTest, ReportToStandardOutputSendsTheFindingsToStandardError) {
    const ProgramRun run = Run({"--check", "--report", "-", "out"});
    EXPECT_EQ(run.err,
              "out/A.RTF: sound (GENERAL_PROPERTIES, 1 bookmark with lines, 0 other bookmarks)\n"
              "Checked 1 document: 1 sound, 0 with findings\n");
    EXPECT_TRUE(run.out.starts_with("{\n  \"sound\": true,\n  \"documents\": [\n")) << run.out;
    EXPECT_NE(run.out.find("\"lines\": [\n            \"Field=Name\"\n          ]"),
              std::string::npos)
        << run.out;
    EXPECT_EQ(run.exitCode, 0);

    // To a file, written whole; the findings stay on standard output.
    const ProgramRun toFile = Run({"--check", "--report=report.json", "out", "lib"});
    EXPECT_EQ(toFile.exitCode, 1);
    EXPECT_TRUE(temp.Read("report.json").starts_with("{\n  \"sound\": false,"));
    // Never in place of a document it checks: report_refusal_test.cpp.
}

}  // namespace
}  // namespace rendalix::testing
