/*
 * Parses the arguments of a check, collects the documents they name, checks them one by one and
 * prints the findings, a summary and, on request, a JSON report. Wrong arguments and missing paths
 * end the run with exit code 2 before a document is checked. Later trouble, such as a folder that
 * can't be listed or a report that can't be written, only marks the run as failed, so the rest
 * still gets done and the exit code is 1. Findings and report never share a stream: a report on
 * standard output moves the findings to the error stream.
 */
#include "cli/check_command.h"

#include <algorithm>
#include <string_view>

#include "cli/check_report.h"
#include "cli/report_file.h"
#include "cli/wildcard_paths.h"
#include "conversion/new_form_check.h"
#include "platform/file_context.h"
#include "platform/file_system.h"
#include "platform/text_encoding.h"

namespace rendalix::cli {

namespace {

constexpr const char* kProgramName = "rendalix-convert";
constexpr int kExitSound = 0;
constexpr int kExitFindings = 1;
constexpr int kExitUsageError = 2;

// A lone "-" is no option and counts as a path. "--" does pass as an option, so the parser has to
// test for it separately.
bool IsOption(std::string_view argument) {
    return argument.size() > 1 && argument[0] == '-';
}

// The value of an option given as "--name VALUE" or "--name=VALUE".
bool TakeValue(const std::vector<std::string>& arguments, std::size_t& i, std::string_view name,
               std::optional<std::u16string>& value, std::string& error) {
    const std::string_view argument = arguments[i];
    // For "--report", the argument "--report=a.json" gives "a.json", and "--report=" gives an
    // empty value that the parser judges later. "--reports" matches neither form.
    const std::string withEquals = std::string(name) + "=";
    if (argument.starts_with(withEquals)) {
        value = platform::Utf8ToUtf16(argument.substr(withEquals.size()));
        return true;
    }
    // False leaves `i` and `value` untouched, so the caller can try the next option name on the
    // same argument.
    if (argument != name) return false;
    // An option without its value still returns true, since it was recognised and must not be
    // reported as unknown too. An earlier error is kept.
    if (i + 1 == arguments.size()) {
        if (error.empty()) error = "option " + std::string(name) + " needs a file";
    } else {
        // Moving `i` on consumes the value, so the parser's loop doesn't take it for a path. The
        // value may begin with a dash, which lets "--report -" work.
        value = platform::Utf8ToUtf16(arguments[++i]);
    }
    return true;
}

void PrintUsageError(std::ostream& err, const std::string& message) {
    err << kProgramName << ": " << message << "\n"
        << "Try '" << kProgramName << " --help'.\n";
}

void PrintError(std::ostream& err, const std::string& message) {
    err << kProgramName << ": " << message << "\n";
    err.flush();
}

std::string Utf8(std::u16string_view text) {
    return platform::Utf16ToUtf8(text);
}

// The documents the paths name: a folder gives its RTF and HTML documents in
// name order, a file itself.
struct CollectedDocuments {
    // In the order of the paths; a document named twice is listed twice.
    std::vector<std::u16string> documents;
    // The first path that doesn't exist; collecting stops there, as the run is refused anyway.
    std::optional<std::u16string> missing;
    // Folders whose listing failed. They don't stop the run, but they make its exit code 1.
    std::vector<std::u16string> unlisted;
};

CollectedDocuments CollectDocuments(const std::vector<std::u16string>& paths) {
    CollectedDocuments collected;
    for (const std::u16string& path : paths) {
        if (platform::IsFolder(path)) {
            bool listed = false;
            for (std::u16string& document : conversion::ListNewFormDocuments(path, &listed)) {
                collected.documents.push_back(std::move(document));
            }
            // `listed` starts as false, so a folder counts as unlisted unless the listing reports
            // success. Documents it returned are kept either way.
            if (!listed) collected.unlisted.push_back(path);
        } else if (platform::PathExists(path)) {
            collected.documents.push_back(path);
        } else {
            collected.missing = path;
            break;
        }
    }
    return collected;
}

// Only 1 takes the singular: "1 document", but "0 documents" and "2 documents".
std::string Count(std::size_t n, std::string_view one, std::string_view many) {
    return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

// One line per finding; a sound document gets one line that says so.
void PrintFindings(std::ostream& out, const conversion::DocumentCheck& check) {
    const std::string path = Utf8(check.path);
    for (const conversion::Finding& finding : check.findings) {
        out << path << ": " << Utf8(finding.text) << "\n";
    }
    if (!check.Sound()) return;
    out << path << ": sound (GENERAL_PROPERTIES, "
        << Count(check.bookmarks.size(), "bookmark", "bookmarks") << " with lines, "
        << Count(check.otherBookmarks.size(), "other bookmark", "other bookmarks") << ")\n";
}

void PrintSummary(std::ostream& out, const std::vector<conversion::DocumentCheck>& checks) {
    const auto sound = static_cast<std::size_t>(
        std::count_if(checks.begin(), checks.end(), [](const auto& c) { return c.Sound(); }));
    // Three checks with two sound ones print "Checked 3 documents: 2 sound, 1 with findings".
    out << "Checked " << Count(checks.size(), "document", "documents") << ": " << sound
        << " sound, " << checks.size() - sound << " with findings\n";
}

}  // namespace

bool IsCheckCommand(const std::vector<std::string>& arguments) {
    bool check = false;
    for (const std::string& argument : arguments) {
        if (argument == "--") break;
        if (argument == "-h" || argument == "--help" || argument == "--version") return false;
        // The loop goes on after a match, because a later --help or --version still turns the
        // answer to false.
        if (argument == "--check") check = true;
    }
    return check;
}

// The first error found is the one reported: each later test runs only while `error` is empty.
// Parsing continues after an error, but the caller must look at usageError before using the other
// fields.
CheckCommandLine ParseCheckCommandLine(const std::vector<std::string>& arguments) {
    CheckCommandLine result;
    std::string error;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        if (optionsEnded || !IsOption(argument)) {
            result.paths.push_back(platform::Utf8ToUtf16(argument));
        } else if (argument == "--") {
            optionsEnded = true;
        } else if (argument == "--check" ||
                   TakeValue(arguments, i, "--against", result.against, error) ||
                   TakeValue(arguments, i, "--report", result.report, error)) {
        } else if (error.empty()) {
            // Reached when neither TakeValue call recognised the argument. The branch above is
            // empty because those calls store the value themselves while the condition is
            // evaluated.
            error =
                argument == "-o" || argument == "--output" || argument.starts_with("--output=")
                    ? "--check writes no results: " + std::string(argument) + " doesn't go with it"
                    : "unknown option: " + std::string(argument);
        }
    }
    if (error.empty() && result.paths.empty()) error = "no document or folder to check given";
    // This counts the paths as typed. A single pattern passes here even if it matches several
    // documents; RunCheckCommand counts again after expansion.
    if (error.empty() && result.against && result.paths.size() != 1) {
        error = "--against checks one document: give one PATH";
    }
    // "--report=" arrives here as a value that is present but empty.
    if (error.empty() && result.report && result.report->empty()) {
        error = "option --report needs a file";
    }
    result.usageError = std::move(error);
    return result;
}

int RunCheckCommand(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err,
                    bool expandWildcards) {
    const CheckCommandLine commandLine = ParseCheckCommandLine(arguments);
    if (!commandLine.usageError.empty()) {
        PrintUsageError(err, commandLine.usageError);
        return kExitUsageError;
    }
    CollectedDocuments collected = CollectDocuments(
        expandWildcards ? ExpandWildcardPaths(commandLine.paths) : commandLine.paths);
    if (collected.missing) {
        PrintUsageError(err, "no such file or folder: " + Utf8(*collected.missing));
        return kExitUsageError;
    }
    if (commandLine.against) {
        if (!platform::PathExists(*commandLine.against)) {
            PrintUsageError(err, "no such description file: " + Utf8(*commandLine.against));
            return kExitUsageError;
        }
        // Catches a pattern that expanded to several documents. A folder given as the path is
        // refused even when it holds just one document.
        if (collected.documents.size() != 1 || platform::IsFolder(commandLine.paths.front())) {
            PrintUsageError(err, "--against checks one document, not a folder");
            return kExitUsageError;
        }
    }
    for (const std::u16string& folder : collected.unlisted) {
        PrintError(err, "folder " + Utf8(folder) + " can't be listed");
    }

    // A report of "-" claims standard output, so the findings go to `err` and the JSON stays
    // parseable by itself.
    const bool reportToOutput = commandLine.report && *commandLine.report == u"-";
    std::ostream& findings = reportToOutput ? err : out;
    platform::FileContext files;
    std::vector<conversion::DocumentCheck> checks;
    for (const std::u16string& document : collected.documents) {
        checks.push_back(commandLine.against ? conversion::CheckNewFormDocumentAgainst(
                                                   files, document, *commandLine.against)
                                             : conversion::CheckNewFormDocument(files, document));
        PrintFindings(findings, checks.back());
    }
    PrintSummary(findings, checks);

    // any_of is false for an empty list, so a folder that was listed but holds no documents
    // doesn't fail the run.
    bool failed =
        !collected.unlisted.empty() ||
        std::any_of(checks.begin(), checks.end(), [](const auto& c) { return !c.Sound(); });
    if (commandLine.report) {
        const std::string json = CheckReportJson(checks, commandLine.against.value_or(u""));
        if (reportToOutput) {
            out << json;
        } else {
            // The files this run reads, the description included, go along so that a report aimed
            // at one of them can be refused instead of replacing it.
            std::vector<std::u16string> sources = collected.documents;
            if (commandLine.against) sources.push_back(*commandLine.against);
            const std::string shown = Utf8(*commandLine.report);
            switch (WriteReportFile(files, *commandLine.report, json, sources)) {
                case ReportWrite::Written:
                    break;
                case ReportWrite::RefusedAsAFileOfTheCommand:
                    PrintError(err, "the report is not written: " + shown +
                                        " is a file that the check reads");
                    failed = true;
                    break;
                case ReportWrite::Failed:
                    PrintError(err, "the report can't be written to " + shown);
                    failed = true;
                    break;
            }
        }
    }
    // Buffered output may fail only when it is flushed, so the stream state is tested afterwards.
    // When the findings go to `out`, the test further down covers them.
    findings.flush();
    if (reportToOutput && findings.fail()) {
        PrintError(err, "the findings can't be written to standard error");
        failed = true;
    }
    out.flush();
    if (out.fail()) {
        PrintError(err, reportToOutput ? "the report can't be written to standard output"
                                       : "the findings can't be written to standard output");
        failed = true;
    }
    return failed ? kExitFindings : kExitSound;
}

}  // namespace rendalix::cli
