/*
 * Runs tables of argument lists through ParseCommandLine and compares the parsed result with what
 * each row expects. The first table covers paths, the output folder, help, version and usage
 * errors; the second covers the report option. The action decides which other fields count: paths
 * and output are compared for a conversion only, and the report only where no usage error is
 * expected. Parsed texts are UTF-16, so they are turned into UTF-8 before they are compared with
 * the tables.
 */
#include "cli/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/temp_folder.h"

namespace rendalix::testing {
namespace {

using cli::CommandAction;
using cli::CommandLine;
using cli::ParseCommandLine;

// An unset output means that no output option was given, which differs from an output with some
// value. An empty usageError means that the parser must report none, and that is checked for every
// action.
struct ParseCase {
    const char* name;
    std::vector<std::string> arguments;
    CommandAction action;
    std::vector<std::string> paths;
    std::optional<std::string> output;
    std::string usageError;
};

TEST(CommandLine, ParsesOptionsAndPaths) {
    // The rows fix which argument wins. An option that needs a value takes the next argument
    // whatever it looks like: in "-o -x t" the output is "-x" and "t" is the path. Help wins over
    // version and over a bad option wherever it stands, while of two bad options the first is
    // reported.
    const std::vector<ParseCase> cases = {
        {"one path", {"templates"}, CommandAction::Convert, {"templates"}, {}, ""},
        {"paths in order",
         {"b", "a.ini", "c"},
         CommandAction::Convert,
         {"b", "a.ini", "c"},
         {},
         ""},
        {"short output", {"-o", "out", "t"}, CommandAction::Convert, {"t"}, "out", ""},
        {"long output after the path",
         {"t", "--output", "out"},
         CommandAction::Convert,
         {"t"},
         "out",
         ""},
        {"output with equals sign",
         {"--output=my out", "t"},
         CommandAction::Convert,
         {"t"},
         "my out",
         ""},
        {"last output wins", {"-o", "a", "-o", "b", "t"}, CommandAction::Convert, {"t"}, "b", ""},
        {"output value that looks like an option",
         {"-o", "-x", "t"},
         CommandAction::Convert,
         {"t"},
         "-x",
         ""},
        {"double dash ends options",
         {"--", "-o", "--help"},
         CommandAction::Convert,
         {"-o", "--help"},
         {},
         ""},
        {"single dash is a path", {"-"}, CommandAction::Convert, {"-"}, {}, ""},
        {"non-ASCII path",
         {"Vorlagen \xc3\xa4"},
         CommandAction::Convert,
         {"Vorlagen \xc3\xa4"},
         {},
         ""},
        {"help", {"--help"}, CommandAction::ShowHelp, {}, {}, ""},
        {"short help beats a bad option", {"--bad", "-h"}, CommandAction::ShowHelp, {}, {}, ""},
        {"version", {"--version"}, CommandAction::ShowVersion, {}, {}, ""},
        {"help after version", {"--version", "--help"}, CommandAction::ShowHelp, {}, {}, ""},
        {"help before version", {"--help", "--version"}, CommandAction::ShowHelp, {}, {}, ""},
        {"no arguments", {}, CommandAction::UsageError, {}, {}, "no template file or folder given"},
        {"only an output",
         {"-o", "out"},
         CommandAction::UsageError,
         {},
         {},
         "no template file or folder given"},
        {"unknown option",
         {"--fast", "t"},
         CommandAction::UsageError,
         {},
         {},
         "unknown option: --fast"},
        {"unknown short option",
         {"t", "-x"},
         CommandAction::UsageError,
         {},
         {},
         "unknown option: -x"},
        {"-o without value",
         {"t", "-o"},
         CommandAction::UsageError,
         {},
         {},
         "option -o needs a folder"},
        {"--output without value",
         {"t", "--output"},
         CommandAction::UsageError,
         {},
         {},
         "option --output needs a folder"},
        {"first error wins",
         {"--a", "--b"},
         CommandAction::UsageError,
         {},
         {},
         "unknown option: --a"},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.name);
        const CommandLine parsed = ParseCommandLine(c.arguments);
        EXPECT_EQ(parsed.action, c.action);
        EXPECT_EQ(parsed.usageError, c.usageError);
        // The empty paths and output in the other rows are placeholders: "only an output" passes
        // "-o out" but lists no output, since neither field is compared there.
        if (c.action != CommandAction::Convert) continue;
        std::vector<std::string> paths;
        for (const std::u16string& path : parsed.paths) paths.push_back(U8(path));
        EXPECT_EQ(paths, c.paths);
        EXPECT_EQ(parsed.output.has_value(), c.output.has_value());
        // EXPECT_EQ lets the test go on after a mismatch, so both optionals are tested before they
        // are dereferenced.
        if (parsed.output && c.output) {
            EXPECT_EQ(U8(*parsed.output), *c.output);
        }
    }
}

TEST(CommandLine, ParsesTheReportOption) {
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        std::optional<std::string> report;
        std::string usageError;
    };
    // A "-" is handed on as the report's value; the parser gives it no other form. "--report="
    // counts as a missing value, and in "--report t" the "t" becomes the report file, so the error
    // is about the missing path instead.
    const std::vector<Case> cases = {
        {"no report", {"t"}, {}, ""},
        {"report file", {"--report", "r.json", "t"}, "r.json", ""},
        {"report after the path", {"t", "--report", "r.json"}, "r.json", ""},
        {"report with equals sign", {"--report=my r.json", "t"}, "my r.json", ""},
        {"report on standard output", {"--report", "-", "t"}, "-", ""},
        {"report without value",
         {"t", "--report"},
         {},
         "option --report needs a file (or - for standard output)"},
        {"report with an empty value",
         {"--report=", "t"},
         {},
         "option --report needs a file (or - for standard output)"},
        {"the report takes the next argument, so no path is left",
         {"--report", "t"},
         {},
         "no template file or folder given"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CommandLine parsed = ParseCommandLine(c.arguments);
        EXPECT_EQ(parsed.usageError, c.usageError);
        if (!c.usageError.empty()) {
            EXPECT_EQ(parsed.action, CommandAction::UsageError);
            continue;
        }
        // ASSERT_EQ leaves the test on a mismatch, so the dereference below needs to look at the
        // expected value only. The rows after a mismatch are then not run.
        ASSERT_EQ(parsed.report.has_value(), c.report.has_value());
        if (c.report) {
            EXPECT_EQ(U8(*parsed.report), *c.report);
        }
    }
}

}  // namespace
}  // namespace rendalix::testing
