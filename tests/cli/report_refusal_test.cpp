// Where --report may not go: never in place of a file the run (or the
// check) reads or writes, whatever the spelling of the report's path. Each
// case runs the built program and then compares the whole folder tree,
// every file's bytes included, with the tree before it.
#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#endif

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "cli/convert_program.h"
#include "cli/program_runner.h"
#include "conversion/tree_snapshot.h"
#include "support/temp_folder.h"

namespace rendalix::testing {
namespace {

namespace fs = std::filesystem;

#ifdef _WIN32
constexpr bool kFoldsEveryLetter = true;  // Windows matches É and é as one name
#else
constexpr bool kFoldsEveryLetter = false;  // the engine folds A to Z only
#endif

// The path as the program prints it: on Windows "/" in an argument is "\".
std::string Shown(std::string path) {
#ifdef _WIN32
    for (char& c : path) {
        if (c == '/') c = '\\';
    }
#endif
    return path;
}

// The 8.3 short name of a file, relative to `temp` like `relative`; nothing
// where the file system keeps no short names (and on Linux).
std::optional<std::string> ShortName(const TempFolder& temp, const std::string& relative) {
#ifdef _WIN32
    const std::wstring full = (temp.path() / fs::path(U16(relative))).wstring();
    wchar_t shortPath[MAX_PATH];
    const DWORD length = GetShortPathNameW(full.c_str(), shortPath, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return std::nullopt;
    const fs::path shortName = fs::path(std::wstring(shortPath, length)).filename();
    if (shortName == fs::path(full).filename()) return std::nullopt;
    return (fs::path(U16(relative)).parent_path() / shortName).string();
#else
    (void)temp;
    (void)relative;
    return std::nullopt;
#endif
}

enum class Expected { Refused, NotWritten, Written };

struct Case {
    std::string name;
    std::optional<std::string> report;  // nothing: the case does not apply here
    Expected expected;
};

class ReportRefusalTest : public ::testing::Test {
  protected:
    ReportRefusalTest() {
        temp.Write("lib/a.ini",
                   "[General]\r\nReportType=PolishRTF\r\n[FileNames]\r\nTemplateRTF=a.rtf\r\n"
                   "[StaticFiles]\r\nlogo.svg\r\n[NAME]\r\nField=Name\r\n");
        temp.Write("lib/a.rtf", "{\\rtf1 {\\*\\bkmkstart NAME}x{\\*\\bkmkend NAME}}");
        temp.Write("lib/logo.svg", "<svg/>");
        temp.Write("lib/été.ini", "[General]\r\nReportType=Letter\r\n");
        fs::create_hard_link(temp.path() / "lib/a.ini", temp.path() / "hard.ini");
        const ProgramRun first = Run({"-o", "out", "lib"});
        EXPECT_EQ(first.exitCode, 0) << first.out << first.err;
        log = first.out;
        fs::create_hard_link(temp.path() / "out/A.RTF", temp.path() / "hard.rtf");
    }

    ProgramRun Run(const std::vector<std::string>& arguments) {
        return RunProgram(kProgram, arguments, {.workingFolder = temp.path(), .environment = {}});
    }

    // Runs the command with the case's report and checks what it did.
    // `expectedOut`, when given, is what the command prints on standard output.
    void Check(const Case& c, std::vector<std::string> arguments, const std::string& refusal,
               const std::string* expectedOut = nullptr) {
        if (!c.report) return;
        SCOPED_TRACE(c.name + ": " + *c.report);
        const TreeSnapshot before = SnapshotTree(temp.path());
        arguments.insert(arguments.begin(), {"--report", *c.report});
        const ProgramRun run = Run(arguments);
        const std::string shown = Shown(*c.report);
        if (expectedOut != nullptr) {
            EXPECT_EQ(run.out, *expectedOut);
        }
        switch (c.expected) {
            case Expected::Refused:
                EXPECT_EQ(run.err, "rendalix-convert: the report is not written: " + shown +
                                       " is a file that the " + refusal + "\n");
                break;
            case Expected::NotWritten:
                EXPECT_EQ(run.err,
                          "rendalix-convert: the report can't be written to " + shown + "\n");
                break;
            case Expected::Written:
                EXPECT_EQ(run.err, "");
                EXPECT_TRUE(temp.Read(*c.report).starts_with("{")) << temp.Read(*c.report);
                fs::remove(temp.path() / fs::path(U16(*c.report)));
                break;
        }
        if (c.expected != Expected::Written) {
            EXPECT_EQ(run.exitCode, 1);
        }
        // Results are written anew with the same bytes; nothing else changes.
        EXPECT_EQ(SnapshotTree(temp.path()), before);
    }

    TempFolder temp;
    std::string log;  // of a conversion of lib into out
};

// The spellings of one file that both commands must see through. `folder`
// and `file` name it; `hardLink` is another name of it.
std::vector<Case> SpellingsOf(const std::string& what, const std::string& folder,
                              const std::string& file, const std::string& upper,
                              const std::string& hardLink) {
    return {
        {what, folder + "/" + file, Expected::Refused},
        {what + " in another letter case", folder + "/" + upper, Expected::Refused},
        {what + " through \".\" parts", "./" + folder + "/./" + file, Expected::Refused},
        {what + " through \".\\\" parts", ".\\" + folder + "\\.\\" + file, Expected::Refused},
        {what + " through \"..\"", folder + "/../" + folder + "/" + file, Expected::Refused},
        {what + " through \"..\\\"", folder + "\\..\\" + folder + "\\" + file, Expected::Refused},
        {what + " by another hard link", hardLink, Expected::Refused},
    };
}

// The names of été.ini that are its name only where the file system folds
// every letter, or keeps short names.
std::vector<Case> OtherNamesOfTheNonAsciiDescription(const TempFolder& temp) {
    return {
        {"a description in another non-ASCII letter case", "lib/ÉTÉ.INI",
         kFoldsEveryLetter ? Expected::Refused : Expected::Written},
        {"a description by its short name", ShortName(temp, "lib/été.ini"), Expected::Refused},
    };
}

TEST_F(ReportRefusalTest, AConversionReportNeverTakesThePlaceOfAFileOfTheRun) {
    std::vector<Case> cases = SpellingsOf("the description", "lib", "a.ini", "A.INI", "hard.ini");
    for (Case& c : OtherNamesOfTheNonAsciiDescription(temp)) cases.push_back(std::move(c));
    const std::vector<Case> others = {
        {"the template document", "lib/a.rtf", Expected::Refused},
        {"the template document in another letter case", "lib/A.RTF", Expected::Refused},
        {"a static file's source", "lib/logo.svg", Expected::Refused},
        {"a result", "out/A.RTF", Expected::Refused},
        {"a result in another letter case", "out/a.rtf", Expected::Refused},
        {"a result through \"..\"", "lib/../out/A.RTF", Expected::Refused},
        {"a static file's copy", "out/logo.svg", Expected::Refused},
        {"a static file's copy in another letter case", "out/LOGO.SVG", Expected::Refused},
        {"a folder of the run", "lib", Expected::NotWritten},
        {"a file the run does not touch", "report.json", Expected::Written},
        {"beside the results", "out/report.json", Expected::Written},
    };
    cases.insert(cases.end(), others.begin(), others.end());
    for (const Case& c : cases) {
        Check(c, {"-o", "out", "lib"}, "run reads or writes", &log);
    }
}

TEST_F(ReportRefusalTest, ACheckReportNeverTakesThePlaceOfAFileTheCheckReads) {
    std::vector<Case> cases =
        SpellingsOf("the checked document", "out", "A.RTF", "a.rtf", "hard.rtf");
    for (Case& c : SpellingsOf("the --against description", "lib", "a.ini", "A.INI", "hard.ini")) {
        cases.push_back(std::move(c));
    }
    cases.push_back({"a file the check does not read", "report.json", Expected::Written});
    for (const Case& c : cases) {
        Check(c, {"--check", "out/A.RTF", "--against", "lib/a.ini"}, "check reads");
    }
    // The documents of a checked folder, and a description that only the
    // file system's folding or its short names lead to.
    for (const Case& c :
         std::vector<Case>{{"a document of a checked folder", "out/a.rtf", Expected::Refused}}) {
        Check(c, {"--check", "out"}, "check reads");
    }
    for (const Case& c : OtherNamesOfTheNonAsciiDescription(temp)) {
        Check(c, {"--check", "out/A.RTF", "--against", "lib/été.ini"}, "check reads");
    }
}

}  // namespace
}  // namespace rendalix::testing
