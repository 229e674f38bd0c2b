// rendalix-convert end to end: the built program run on fixture folders.
#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#ifndef _WIN32
#include "cli/background_program.h"
#endif
#include "cli/convert_program.h"
#include "cli/program_runner.h"
#include "support/temp_folder.h"

namespace rendalix::testing {
namespace {

namespace fs = std::filesystem;

// Stands at the top of the log once a run has got past its arguments, even if the result folder
// then can't be created. Usage errors end the run before it is printed.
const std::string kFirstLine = "Converting polish report templates:\n";
const std::string kSkipped = "skipped (not a polish RTF or HTML report template)";

std::string Summary(int converted, int skipped, int errors) {
    return "----\nConversion finished: " + std::to_string(converted) + " converted successfully, " +
           std::to_string(skipped) + " skipped, " + std::to_string(errors) + " errors\n";
}

// Gives each test its own temporary folder with the same input, as GoogleTest builds a new fixture
// object for each test. Results of one test therefore can't satisfy the checks of another, and the
// relative paths in the arguments and in the expected logs start at that folder.
class ConvertProgramTest : public ::testing::Test {
  protected:
    ConvertProgramTest() {
        // in/: one template of each outcome.
        temp.Write("in/a.ini",
                   "[General]\r\nReportType=PolishRTF\r\n[FileNames]\r\nTemplateRTF=a.rtf\r\n"
                   "[StaticFiles]\r\nlogo.svg\r\n[NAME]\r\nField=Name\r\n");
        // The bookmark holds "x", which the conversion must replace with the fields of the [NAME]
        // section; see kConvertedA.
        temp.Write("in/a.rtf", "{\\rtf1 {\\*\\bkmkstart NAME}x{\\*\\bkmkend NAME}}");
        temp.Write("in/logo.svg", "<svg/>");
        temp.Write("in/b.ini", "[General]\r\nReportType=Letter\r\n");
        // This template fails because gone.html is never written. Its static file does exist, so
        // the tests can see that c.txt is copied in spite of the failure.
        temp.Write("in/c.ini",
                   "[General]\r\nReportType=PolishHTML\r\n[FileNames]\r\nTemplateHtml=gone.html\r\n"
                   "[StaticFiles]\r\nc.txt\r\n");
        temp.Write("in/c.txt", "c");
        temp.Write("in/notes.txt", "not a template");
        // A plain file where a folder would be needed: a result folder below it can't be created.
        temp.Write("file.txt", "a file");
    }

    // An empty working folder is replaced with the temporary one, so a caller that only wants to
    // set the environment can pass {} for it and still use relative paths.
    ProgramRun Run(const std::vector<std::string>& arguments, ProgramSettings settings = {}) {
        if (settings.workingFolder.empty()) settings.workingFolder = temp.path();
        return RunProgram(kProgram, arguments, settings);
    }

    TempFolder temp;
};

// What a.rtf becomes: the "x" in the NAME bookmark gives way to "[Field=Name;]", and a
// GENERAL_PROPERTIES bookmark with the report type, document name and static file is added just
// before the last brace.
const std::string kConvertedA =
    "{\\rtf1 {\\*\\bkmkstart NAME}[Field=Name;]{\\*\\bkmkend NAME}{\\*\\bkmkstart "
    "GENERAL_PROPERTIES}[ReportType=PolishRTF;TemplateRTF=a.rtf;StaticFiles=logo.svg;]{\\*"
    "\\bkmkend "
    "GENERAL_PROPERTIES}}";

TEST_F(ConvertProgramTest, ConvertsAFolderAndFailsWhenATemplateFails) {
    const ProgramRun run = Run({"-o", "out", "in"});

    // The log names the document in upper case: gone.html from c.ini appears as GONE.HTML.
    // notes.txt leaves no line, as it is no template description.
    EXPECT_EQ(run.out, kFirstLine + "a.ini: converted successfully\n" + "b.ini: " + kSkipped +
                           "\n" + "c.ini: failed (template file in" + kSep +
                           "GONE.HTML doesn't exist)\n" + Summary(1, 1, 1));
    EXPECT_EQ(run.err, "");
    // The one failure sets the exit code, although a.ini was converted; a skipped template alone
    // leaves it at 0, as the next test shows.
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(temp.Read("out/A.RTF"), kConvertedA);
    EXPECT_EQ(temp.Read("out/logo.svg"), "<svg/>");
    EXPECT_EQ(temp.Read("out/c.txt"), "c");
}

TEST_F(ConvertProgramTest, FilesAndFoldersInTheOrderGiven) {
    temp.Write("more/z.ini", "[General]\r\nReportType=Memo\r\n");

    const ProgramRun run = Run({"more", "--output", "new/out", "in/a.ini", "./in/b.ini"});

    // Templates found in a folder are logged by their bare name, as z.ini is, while files named on
    // the command line keep the path as given, including a leading ".", with the platform's
    // separator. The order is that of the arguments, not of the names.
    EXPECT_EQ(run.out, kFirstLine + "z.ini: " + kSkipped + "\n" + "in" + kSep +
                           "a.ini: converted successfully\n" + "." + kSep + "in" + kSep +
                           "b.ini: " + kSkipped + "\n" + Summary(1, 2, 0));
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(temp.Read("new/out/A.RTF"), kConvertedA);
}

#ifndef _WIN32
// Whatever the pipe holds now, without waiting for more.
std::string ReadWhatIsThere(int fd) {
    std::string text;
    char buffer[4096];
    // read gives a negative count when a non-blocking pipe is empty and 0 when its write ends are
    // closed, and either ends the loop. The descriptor must be non-blocking, or the loop would
    // wait for a program that is being held.
    for (ssize_t count; (count = read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, count);
    return text;
}

TEST_F(ConvertProgramTest, PrintsEachLogHeaderBeforeTheTemplateIsConverted) {
    int pipeEnds[2];
    ASSERT_EQ(pipe2(pipeEnds, O_CLOEXEC), 0);
    BackgroundProgram program(kProgram, {"-o", "out", "in/a.ini", "in/b.ini"}, temp.path(),
                              {.standardOutput = pipeEnds[1], .traced = true});
    close(pipeEnds[1]);
    // The program still has the write end open while it is held below, so a blocking read would
    // never return after the header.
    ASSERT_EQ(fcntl(pipeEnds[0], F_SETFL, O_NONBLOCK), 0);

    // Held where the first result is about to get its name.
    ASSERT_TRUE(program.RunUntilSystemCall([&](const SystemCallStop& call) {
        // At the entry of the call the result file has no name yet, so the conversion can't have
        // been reported. Output that was held back until the template was done would leave the
        // header missing from the pipe here.
        return call.atEntry && program.NewNameGivenBy(call).ends_with("/A.RTF");
    }));
    EXPECT_EQ(ReadWhatIsThere(pipeEnds[0]), kFirstLine + "in/a.ini: ");

    program.Release();
    program.Wait();
    // The remaining log is far smaller than what a pipe holds, so the program can finish writing
    // before it is read. The first read emptied the pipe, so this text starts right after
    // "in/a.ini: ".
    EXPECT_EQ(ReadWhatIsThere(pipeEnds[0]),
              "converted successfully\nin/b.ini: " + kSkipped + "\n" + Summary(1, 1, 0));
    EXPECT_EQ(program.ExitCode(), 0);
    close(pipeEnds[0]);
}

#endif

#ifdef _WIN32
// The machine's common application-data folder (C:\ProgramData), which
// Windows also names in the ProgramData variable.
std::string CommonDataFolder() {
    wchar_t folder[MAX_PATH];
    // On success the returned length leaves out the terminating null, so it is the exact length of
    // the string built from it.
    const DWORD length = GetEnvironmentVariableW(L"ProgramData", folder, MAX_PATH);
    return fs::path(std::wstring(folder, length)).string();
}

TEST_F(ConvertProgramTest, DefaultResultFolderIsBelowTheCommonDataFolder) {
    const std::string resultFolder =
        CommonDataFolder() + "\\Quenlor Software\\PolishReportTemplates\\";
    std::error_code ignored;
    // This folder is outside the temporary one and outlives the test, so a result of an earlier
    // run must go first or the check for A.RTF could pass without a conversion. The error code
    // overload keeps a failed removal from throwing.
    fs::remove(resultFolder + "A.RTF", ignored);

    const ProgramRun run = Run({"in/a.ini"});

    EXPECT_EQ(run.exitCode, 0) << run.out;
    EXPECT_TRUE(fs::exists(resultFolder + "A.RTF"));
    EXPECT_TRUE(fs::exists(resultFolder + "logo.svg"));
    const ProgramRun help = Run({"--help"});
    EXPECT_NE(help.out.find("  -o, --output DIR  the result folder; default:\n"
                            "                    " +
                            resultFolder + "\n"),
              std::string::npos)
        << help.out;
}
#else
// XDG_DATA_HOME points into the temporary folder, so the default result folder is created there
// and not in the data folder of the user who runs the tests.
TEST_F(ConvertProgramTest, DefaultResultFolderIsBelowTheUserDataFolder) {
    const ProgramRun run = Run(
        {"in/a.ini"},
        {.workingFolder = {}, .environment = {{"XDG_DATA_HOME", (temp.path() / "data").string()}}});

    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(temp.Read("data/Quenlor Software/PolishReportTemplates/A.RTF"), kConvertedA);
    EXPECT_EQ(temp.Read("data/Quenlor Software/PolishReportTemplates/logo.svg"), "<svg/>");
}
#endif

// Names in any script reach the engine whole, and a document is found
// whatever the letter case of its name.
TEST_F(ConvertProgramTest, NamesInAnyScriptAndLetterCase) {
    temp.Write("Szablony \u0105\u0119/\u017c\u00f3\u0142w.ini",
               "[General]\r\nReportType=PolishRTF\r\n[FileNames]\r\nTemplateRTF=Dokument.rtf\r\n"
               "[StaticFiles]\r\nlogo \u017c.svg\r\n");
    // The description asks for "Dokument.rtf" but the file is "dokument.RTF", so an exact lookup
    // would miss it on a case-sensitive file system.
    temp.Write("Szablony \u0105\u0119/dokument.RTF", "{\\rtf1 x}");
    temp.Write("Szablony \u0105\u0119/logo \u017c.svg", "<svg/>");
    temp.Write("Szablony \u0105\u0119/zz.ini",
               "[General]\r\nReportType=PolishRTF\r\n[FileNames]\r\nTemplateRTF=brak.rtf\r\n");

    const ProgramRun run = Run({"-o", "wyniki \u0107", "Szablony \u0105\u0119"});

    // zz.ini comes before the name that starts with U+017C, so the listing sorts that letter after
    // "z".
    EXPECT_EQ(run.out, kFirstLine + "zz.ini: failed (template file Szablony \u0105\u0119" + kSep +
                           "BRAK.RTF doesn't exist)\n" +
                           "\u017c\u00f3\u0142w.ini: converted successfully\n" + Summary(1, 0, 1));
    EXPECT_EQ(temp.Read("wyniki \u0107/DOKUMENT.RTF"),
              "{\\rtf1 x{\\*\\bkmkstart GENERAL_PROPERTIES}[ReportType=PolishRTF;TemplateRTF="
              "Dokument.rtf;StaticFiles=logo \\u380?.svg;]{\\*\\bkmkend GENERAL_PROPERTIES}}");
    EXPECT_EQ(temp.Read("wyniki \u0107/logo \u017c.svg"), "<svg/>");
}

TEST_F(ConvertProgramTest, ResultFolderThatCannotBeCreated) {
    const ProgramRun run = Run({"-o", "file.txt/out", "in"});

    // The log stops after this message, with no summary, as no template is tried. The exit code is
    // 1, not the 2 of a usage error, because the arguments themselves were valid.
    EXPECT_EQ(run.out, kFirstLine + "Folder for result file.txt" + kSep + "out can't be created\n");
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.exitCode, 1);
}

TEST_F(ConvertProgramTest, UsageErrorsConvertNothing) {
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        std::string message;
    };
    // In the "missing path" row the folder "in" comes first and could be converted, yet nothing
    // may be: the paths are checked before the first conversion starts. After "--" even "--help"
    // is a path, so it is reported as missing.
    const std::vector<Case> cases = {
        {"no path", {}, "no template file or folder given"},
        {"no path after the output", {"-o", "out"}, "no template file or folder given"},
        {"unknown option", {"--quiet", "in"}, "unknown option: --quiet"},
        {"output without value", {"in", "-o"}, "option -o needs a folder"},
        {"missing path",
         {"-o", "out", "in", "nowhere/x.ini"},
         "no such file or folder: nowhere" + kSep + "x.ini"},
        {"option after double dash",
         {"-o", "out", "--", "--help"},
         "no such file or folder: --help"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ProgramRun run = Run(c.arguments);
        EXPECT_EQ(run.err, "rendalix-convert: " + c.message + "\nTry 'rendalix-convert --help'.\n");
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.exitCode, 2);
        // The rows share one temporary folder, so a result folder created by one row would also
        // fail the rows after it.
        EXPECT_FALSE(temp.Exists("out"));
    }
}

// Windows shells hand "*" and "?" to the program, which expands them in its
// PATH arguments in the template listing's order; a Linux shell expands them
// itself, so the program takes them as written there.
TEST_F(ConvertProgramTest, WildcardsInPaths) {
    for (const char* name : {"b.ini", "A.ini", "a_.ini", "C.ini"}) {
        temp.Write(std::string("order/") + name, "[General]\r\nReportType=Memo\r\n");
    }
    temp.Write("order/a.txt", "not a template");
    // Used in the Windows branch alone, so other builds would warn about it without the attribute.
    [[maybe_unused]] const auto skippedLines = [](const std::vector<std::string>& names) {
        std::string lines;
        for (const std::string& name : names) lines += name + ": " + kSkipped + "\n";
        return lines;
    };
    struct Case {
        const char* name;
        std::string argument;
        std::vector<std::string> expanded;  // on Windows; none: reported as missing
    };
    const std::string o = "order" + kSep;
    // "?" stands for exactly one character, so "?.INI" matches A.ini, b.ini and C.ini but not
    // a_.ini. "a*i" needs a final "i", which leaves out a.txt. The expected order ignores letter
    // case: A, a_, b, C.
    const std::vector<Case> cases = {
        {"star", "order/*.ini", {o + "A.ini", o + "a_.ini", o + "b.ini", o + "C.ini"}},
        {"question mark, any letter case", "order\\?.INI", {o + "A.ini", o + "b.ini", o + "C.ini"}},
        {"star inside", "order/a*i", {o + "A.ini", o + "a_.ini"}},
        {"folders too", "ord?r", {"order"}},
        {"nothing matches", "order/x*.ini", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ProgramRun run = Run({"-o", "out", c.argument});
#ifdef _WIN32
        std::string written = c.argument;
        // The message shows the path with native separators, so "order/x*.ini" is expected as
        // "order\x*.ini".
        for (char& ch : written) {
            if (ch == '/') ch = '\\';
        }
        if (c.expanded.empty()) {
            EXPECT_EQ(run.err, "rendalix-convert: no such file or folder: " + written +
                                   "\nTry 'rendalix-convert --help'.\n");
            EXPECT_EQ(run.exitCode, 2);
        } else if (c.expanded == std::vector<std::string>{"order"}) {
            // Here the pattern matches the folder itself, so its four templates are logged by bare
            // name, unlike files that the pattern matched one by one.
            EXPECT_EQ(run.out, kFirstLine + skippedLines({"A.ini", "a_.ini", "b.ini", "C.ini"}) +
                                   Summary(0, 4, 0));
        } else {
            EXPECT_EQ(run.out, kFirstLine + skippedLines(c.expanded) +
                                   Summary(0, static_cast<int>(c.expanded.size()), 0));
            EXPECT_EQ(run.exitCode, 0);
        }
#else
        // Outside Windows a backslash is an ordinary character of a file name and not a separator,
        // so this row has no counterpart there.
        if (c.argument.find('\\') != std::string::npos) continue;
        EXPECT_EQ(run.err, "rendalix-convert: no such file or folder: " + c.argument +
                               "\nTry 'rendalix-convert --help'.\n");
        EXPECT_EQ(run.exitCode, 2);
#endif
    }
}

TEST_F(ConvertProgramTest, HelpAndVersion) {
    const ProgramRun version = Run({"--version"});
    EXPECT_EQ(version.out, "rendalix-convert 1.0.0\n");
    EXPECT_EQ(version.exitCode, 0);

    // Help wins although a path is given, and the default folder it prints is worked out from the
    // environment of this run.
    const ProgramRun help =
        Run({"in", "--help"}, {.workingFolder = {}, .environment = {{"XDG_DATA_HOME", "/data"}}});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_EQ(help.err, "");
    EXPECT_TRUE(help.out.starts_with(
        "Usage: rendalix-convert [-o DIR | --output DIR] [--report FILE] PATH...\n"))
        << help.out;
    EXPECT_NE(help.out.find(
                  "      --report FILE write a JSON report of the run (with --check: of the\n"
                  "                    findings) into FILE; with --report - it goes to standard\n"
                  "                    output and the log to standard error\n"),
              std::string::npos)
        << help.out;
#ifndef _WIN32
    EXPECT_NE(help.out.find("  -o, --output DIR  the result folder; default:\n"
                            "                    /data/Quenlor Software/PolishReportTemplates/\n"),
              std::string::npos)
        << help.out;
#endif
    EXPECT_FALSE(temp.Exists("data"));
}

// The log of the fixture's in/ folder.
std::string LogOfIn() {
    return kFirstLine + "a.ini: converted successfully\n" + "b.ini: " + kSkipped + "\n" +
           "c.ini: failed (template file in" + kSep + "GONE.HTML doesn't exist)\n" +
           Summary(1, 1, 1);
}

// at() throws when a key is missing, so a report without "templates" or a "name" fails the test at
// once. The names come in the report's order, which the callers compare with the order of the log.
std::vector<std::string> TemplateNames(const nlohmann::json& report) {
    std::vector<std::string> names;
    for (const nlohmann::json& t : report.at("templates")) names.push_back(t.at("name"));
    return names;
}

TEST_F(ConvertProgramTest, ReportFileBesideAnUnchangedLog) {
    const ProgramRun run = Run({"-o", "out", "--report", "report.json", "in"});

    EXPECT_EQ(run.out, LogOfIn());
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.exitCode, 1);
    const nlohmann::json report = nlohmann::json::parse(temp.Read("report.json"));
    EXPECT_EQ(TemplateNames(report), (std::vector<std::string>{"a.ini", "b.ini", "c.ini"}));
    // A reference into the report, not a copy, so the report must outlive it. The document is
    // given as A.RTF although the source file is a.rtf, the same upper-case form that the log
    // uses.
    const nlohmann::json& a = report["templates"][0];
    EXPECT_EQ(a["description"], "in" + kSep + "a.ini");
    EXPECT_EQ(a["document"], "in" + kSep + "A.RTF");
    EXPECT_EQ(a["result"], "out" + kSep + "A.RTF");
    EXPECT_EQ(report["templates"][2]["reason"],
              "failed (template file in" + kSep + "GONE.HTML doesn't exist)");
    EXPECT_EQ(report["summary"],
              nlohmann::json::parse(R"({"converted": 1, "skipped": 1, "errors": 1})"));
    // The report changes nothing of the conversion.
    EXPECT_EQ(temp.Read("out/A.RTF"), kConvertedA);
}

TEST_F(ConvertProgramTest, ReportOnStandardOutputSendsTheLogToStandardError) {
    const ProgramRun run = Run({"-o", "out", "--report", "-", "in"});

    EXPECT_EQ(run.err, LogOfIn());
    EXPECT_EQ(run.exitCode, 1);
    // Parsing the entire standard output also proves that no log line got into it, since parse
    // throws on any text besides the JSON value.
    const nlohmann::json report = nlohmann::json::parse(run.out);
    EXPECT_EQ(TemplateNames(report), (std::vector<std::string>{"a.ini", "b.ini", "c.ini"}));
    // Shows that "-" was not taken as the name of a file.
    EXPECT_FALSE(temp.Exists("-"));
}

// A report that can't be written is not written: the run goes to its end, the
// sources and results stay, and the program says why and exits with 1. (Where
// it would take the place of a file of the run: report_refusal_test.cpp.)
TEST_F(ConvertProgramTest, ReportThatCannotBeWritten) {
    struct Case {
        const char* name;
        std::string report;
        std::string message;
    };
    // The program prints the path in its native form.
    const std::vector<Case> cases = {
        {"folder that doesn't exist", "nowhere/r.json",
         "the report can't be written to nowhere" + kSep + "r.json"},
        {"a folder", "in", "the report can't be written to in"},
    };
    // The rows run in the same folder, so the second run also replaces results that the first one
    // left. In its row the report path is the source folder itself, which is why the sources are
    // compared again after each run.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ProgramRun run = Run({"-o", "out", "--report", c.report, "in"});
        EXPECT_EQ(run.out, LogOfIn());
        EXPECT_EQ(run.err, "rendalix-convert: " + c.message + "\n");
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(temp.Read("in/a.rtf"), "{\\rtf1 {\\*\\bkmkstart NAME}x{\\*\\bkmkend NAME}}");
        EXPECT_EQ(temp.Read("in/logo.svg"), "<svg/>");
        EXPECT_EQ(temp.Read("out/A.RTF"), kConvertedA);
    }
}

TEST_F(ConvertProgramTest, ReportWithoutAFileIsAUsageError) {
    // The option stands last and so has no value. This is found before any conversion, so the
    // folder "in" given ahead of it is not converted.
    const ProgramRun run = Run({"-o", "out", "in", "--report"});

    EXPECT_EQ(run.err,
              "rendalix-convert: option --report needs a file (or - for standard output)\n"
              "Try 'rendalix-convert --help'.\n");
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_FALSE(temp.Exists("out"));
}

TEST_F(ConvertProgramTest, ExamplesConvertWithoutErrors) {
    const ProgramRun run = Run({"-o", "out", RENDALIX_EXAMPLES_FOLDER});

    // The examples are read from their own folder while the results go to the temporary one. A new
    // template there changes this log and the counts, so both must be updated with it.
    EXPECT_EQ(run.out, kFirstLine + "invoice.ini: converted successfully\n" +
                           "notes.ini: " + kSkipped + "\n" +
                           "price-list.ini: converted successfully\n" + Summary(2, 1, 0));
    EXPECT_EQ(run.exitCode, 0);
    // Converted documents get upper-case names, while static files keep theirs.
    for (const char* file : {"INVOICE.RTF", "PRICE-LIST.HTML", "logo.svg", "terms.txt",
                             "price-list.css", "notes.txt"}) {
        EXPECT_TRUE(temp.Exists(std::string("out/") + file)) << file;
    }
    // Only the start of the added properties is looked for, so the examples' other contents may
    // change without breaking the test.
    EXPECT_NE(temp.Read("out/INVOICE.RTF")
                  .find("{\\*\\bkmkstart GENERAL_PROPERTIES}[ReportType=PolishRTF;"),
              std::string::npos);
    EXPECT_NE(temp.Read("out/PRICE-LIST.HTML")
                  .find("<a name=\"GENERAL_PROPERTIES\">[ReportType=PolishHTML;"),
              std::string::npos);
}

}  // namespace
}  // namespace rendalix::testing
