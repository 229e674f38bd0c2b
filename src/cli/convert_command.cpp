/*
 * Runs the command from its arguments to its exit code. RunConvertCommand hands a check over
 * whole, answers help, version and usage errors itself, and passes the rest to Convert. Convert
 * collects the templates, runs the conversion with a host that holds the log and the counts,
 * checks that the log got out, and writes the report last, from what the observer gathered during
 * the run. The exit code is carried through these last steps: each returns the one it was given or
 * replaces it with kExitConversionError, so a later success never hides an earlier failure.
 */
#include "cli/convert_command.h"

#include <optional>

#include "cli/check_command.h"
#include "cli/cli_host.h"
#include "cli/command_line.h"
#include "cli/report_file.h"
#include "cli/run_report.h"
#include "cli/wildcard_paths.h"
#include "conversion/conversion_run.h"
#include "conversion/result_folder.h"
#include "conversion/template_listing.h"
#include "platform/file_context.h"
#include "platform/file_system.h"
#include "platform/text_encoding.h"

#ifndef RENDALIX_VERSION
// Used only when the build defines no version of its own.
#define RENDALIX_VERSION "unknown"
#endif

namespace rendalix::cli {

namespace {

constexpr const char* kProgramName = "rendalix-convert";

void PrintUsageError(std::ostream& err, const std::string& message) {
    err << kProgramName << ": " << message << "\n"
        << "Try '" << kProgramName << " --help'.\n";
}

// The default folder shown comes from the same call that Convert falls back on, so the help and
// the behaviour agree.
void PrintHelp(std::ostream& out) {
    out << "Usage: " << kProgramName << " [-o DIR | --output DIR] [--report FILE] PATH...\n"
        << "       " << kProgramName << " --check [--report FILE] PATH...\n"
        << "       " << kProgramName << " --check [--report FILE] DOCUMENT --against DESCRIPTION\n"
        << "Converts old-form polish report templates into the new form.\n"
        << "\n"
        << "Each PATH is a template description file (.ini), or a folder whose .ini\n"
        << "files are all converted, in name order. The converted documents and the\n"
        << "templates' static files are written into the result folder, which is\n"
        << "created when it is missing.\n"
        << "\n"
        << "Options:\n"
        << "  -o, --output DIR  the result folder; default:\n"
        << "                    " << platform::Utf16ToUtf8(conversion::GetDefaultResultFolder())
        << "\n"
        << "      --report FILE write a JSON report of the run (with --check: of the\n"
        << "                    findings) into FILE; with --report - it goes to standard\n"
        << "                    output and the log to standard error\n"
        << "      --check       check new-form templates instead: each PATH is a converted\n"
        << "                    RTF or HTML document, or a folder of them; one line per\n"
        << "                    finding, exit status 0 when every document is sound\n"
        << "      --against DESCRIPTION  with --check: also check that every section of\n"
        << "                    the old description arrived in its bookmark\n"
        << "  -h, --help        show this help and exit\n"
        << "      --version     show the version and exit\n"
        << "      --            end of options: every argument after it is a PATH\n"
        << "\n"
        << "Exit status: 0 when no template failed, 1 when a template failed, the\n"
        << "result folder can't be created, a folder PATH can't be listed or the log\n"
        << "or the report can't be written, 2 when the arguments are wrong.\n";
}

// What the paths give: their templates, the first path that names nothing,
// and the folders that could not be listed.
struct CollectedTemplates {
    std::vector<conversion::TemplateEntry> templates;
    // When this is set nothing is converted, while an unlisted folder only turns the exit code
    // into a failure.
    std::optional<std::u16string> missing;
    std::vector<std::u16string> unlisted;
};

// A folder gives its templates, listed by name; a file is taken as it is,
// shown by the path as given. Collecting stops at the first path that names
// nothing.
CollectedTemplates CollectTemplates(const std::vector<std::u16string>& paths) {
    CollectedTemplates collected;
    for (const std::u16string& path : paths) {
        if (platform::IsFolder(path)) {
            bool listed = false;
            for (conversion::TemplateEntry& entry : conversion::ListTemplateFolder(path, &listed)) {
                collected.templates.push_back(std::move(entry));
            }
            // Whatever entries came back are kept, and the loop goes on to the next path.
            if (!listed) collected.unlisted.push_back(path);
        } else if (platform::PathExists(path)) {
            collected.templates.emplace_back(path, path);
        } else {
            collected.missing = path;
            // Convert gives up on a missing path before it creates the host, so looking further
            // would gain nothing.
            break;
        }
    }
    return collected;
}

void PrintError(std::ostream& err, const std::string& message) {
    err << kProgramName << ": " << message << "\n";
    // Flushed at once, because a ConsoleStream holds text back until a flush or 64 KiB.
    err.flush();
}

// A log that could not be printed whole (standard output closed, or a full
// device) is a failure a script must see.
int CheckLogPrinted(std::ostream& out, std::ostream& err, int exitCode,
                    const char* stream = "standard output") {
    // Buffered text may fail only when it goes out, so the state is read after the flush.
    out.flush();
    if (!out.fail()) return exitCode;
    // When the log itself went to err, this message is lost as well, and the exit code alone tells
    // of it.
    PrintError(err, std::string("the log can't be written to ") + stream);
    return kExitConversionError;
}

// Writes the report whole, through the same staged writes as the results,
// or to `out` for "-". Returns the exit code.
int WriteReport(const std::u16string& path, const RunReport& report, const std::string& text,
                std::ostream& out, std::ostream& err, const ConvertCommandOptions& options,
                int exitCode) {
    if (path == u"-") {
        out << text;
        out.flush();
        if (!out.fail()) return exitCode;
        PrintError(err, "the report can't be written to standard output");
        return kExitConversionError;
    }
    const std::string shown = platform::Utf16ToUtf8(path);
    platform::FileContext files(options.run.files);
    // The run's own files go along to be compared with the target, so a report path that names a
    // template just converted is refused instead of replacing it.
    switch (WriteReportFile(files, path, text, report.FilesOfTheRun())) {
        case ReportWrite::Written:
            return exitCode;
        case ReportWrite::RefusedAsAFileOfTheCommand:
            PrintError(err, "the report is not written: " + shown +
                                " is a file that the run reads or writes");
            break;
        case ReportWrite::Failed:
            PrintError(err, "the report can't be written to " + shown);
            break;
    }
    // Reached by the refusal and the failure alike, whatever code the run itself gave.
    return kExitConversionError;
}

int Convert(const CommandLine& commandLine, std::ostream& out, std::ostream& err,
            const ConvertCommandOptions& options) {
    CollectedTemplates collected = CollectTemplates(
        options.expandWildcards ? ExpandWildcardPaths(commandLine.paths) : commandLine.paths);
    // Checked before anything is converted: with an existing a.ini and a missing b.ini, a.ini
    // isn't converted either and the exit code is 2.
    if (collected.missing) {
        PrintUsageError(err,
                        "no such file or folder: " + platform::Utf16ToUtf8(*collected.missing));
        return kExitUsageError;
    }
    // Reported before the run, which converts the templates of the other paths.
    for (const std::u16string& folder : collected.unlisted) {
        PrintError(err, "folder " + platform::Utf16ToUtf8(folder) + " can't be listed");
    }
    // A report on standard output sends the log to standard error.
    const bool reportToOutput = commandLine.report == u"-";
    std::ostream& log = reportToOutput ? err : out;
    const std::u16string resultFolder =
        commandLine.output.value_or(conversion::GetDefaultResultFolder());
    // The templates are moved out of collected here; only its list of unlisted folders is used
    // afterwards.
    CliHost host(std::move(collected.templates), resultFolder, log);
    // Must outlive the run, which reports into it through the observer pointer, and its text is
    // made only afterwards.
    std::optional<RunReport> report;
    // A copy, because options is const and the observer belongs to this run alone.
    conversion::RunOptions runOptions = options.run;
    if (commandLine.report) runOptions.observer = &report.emplace(resultFolder);
    const conversion::RunStatus status = conversion::RunConversion(host, runOptions);
    // Comes before CheckLogPrinted, so that the flush and the check there cover anything the host
    // still adds to the log.
    host.FinishOutput();
    // A folder that couldn't be listed fails the command even when every template was converted:
    // two good templates and one such folder give exit code 1.
    const bool failed = status == conversion::RunStatus::FolderNotCreated || host.m_nErrors > 0 ||
                        !collected.unlisted.empty();
    // A lost log makes this 1 but doesn't end the command yet: a requested report is still
    // written.
    const int exitCode = CheckLogPrinted(log, err, failed ? kExitConversionError : kExitSuccess,
                                         reportToOutput ? "standard error" : "standard output");
    if (!report) return exitCode;
    // Text reads the host's counts and the run's status, so it can be called only after the run.
    return WriteReport(*commandLine.report, *report, report->Text(status, host), out, err, options,
                       exitCode);
}

}  // namespace

int RunConvertCommand(const std::vector<std::string>& arguments, std::ostream& out,
                      std::ostream& err, const ConvertCommandOptions& options) {
    // Must come before the parse: ParseCommandLine doesn't know --check and would call it an
    // unknown option.
    if (IsCheckCommand(arguments)) {
        return RunCheckCommand(arguments, out, err, options.expandWildcards);
    }
    const CommandLine commandLine = ParseCommandLine(arguments);
    switch (commandLine.action) {
        case CommandAction::ShowHelp:
            PrintHelp(out);
            // Help that can't be printed gives exit code 1, as a lost log does.
            return CheckLogPrinted(out, err, kExitSuccess);
        case CommandAction::ShowVersion:
            out << kProgramName << " " << RENDALIX_VERSION << "\n";
            return CheckLogPrinted(out, err, kExitSuccess);
        case CommandAction::UsageError:
            PrintUsageError(err, commandLine.usageError);
            return kExitUsageError;
        case CommandAction::Convert:
            // Only a conversion leaves the switch; the other actions have returned.
            break;
    }
    return Convert(commandLine, out, err, options);
}

}  // namespace rendalix::cli
