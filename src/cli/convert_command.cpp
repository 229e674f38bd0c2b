#include "cli/convert_command.h"

#include <optional>

#include "cli/cli_host.h"
#include "cli/command_line.h"
#include "conversion/conversion_run.h"
#include "conversion/result_folder.h"
#include "conversion/template_listing.h"
#include "platform/file_system.h"
#include "platform/text_encoding.h"

#ifndef RENDALIX_VERSION
#define RENDALIX_VERSION "unknown"
#endif

namespace rendalix::cli {

namespace {

constexpr const char* kProgramName = "rendalix-convert";

void PrintUsageError(std::ostream& err, const std::string& message) {
    err << kProgramName << ": " << message << "\n"
        << "Try '" << kProgramName << " --help'.\n";
}

void PrintHelp(std::ostream& out) {
    out << "Usage: " << kProgramName << " [-o DIR | --output DIR] PATH...\n"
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
        << "  -h, --help        show this help and exit\n"
        << "      --version     show the version and exit\n"
        << "      --            end of options: every argument after it is a PATH\n"
        << "\n"
        << "Exit status: 0 when no template failed, 1 when a template failed or the\n"
        << "result folder can't be created, 2 when the arguments are wrong.\n";
}

// A folder gives its templates, listed by name; a file is taken as it is,
// shown by the path as given. The first path that names nothing is returned.
std::optional<std::u16string> CollectTemplates(const std::vector<std::u16string>& paths,
                                               std::vector<conversion::TemplateEntry>& templates) {
    for (const std::u16string& path : paths) {
        if (platform::IsFolder(path)) {
            for (conversion::TemplateEntry& entry : conversion::ListTemplateFolder(path)) {
                templates.push_back(std::move(entry));
            }
        } else if (platform::PathExists(path)) {
            templates.emplace_back(path, path);
        } else {
            return path;
        }
    }
    return std::nullopt;
}

int Convert(const CommandLine& commandLine, std::ostream& out, std::ostream& err) {
    std::vector<conversion::TemplateEntry> templates;
    if (const auto missing = CollectTemplates(commandLine.paths, templates)) {
        PrintUsageError(err, "no such file or folder: " + platform::Utf16ToUtf8(*missing));
        return kExitUsageError;
    }
    CliHost host(std::move(templates),
                 commandLine.output.value_or(conversion::GetDefaultResultFolder()), out);
    const conversion::RunStatus status = conversion::RunConversion(host);
    host.FinishOutput();
    if (status == conversion::RunStatus::FolderNotCreated || host.m_nErrors > 0) {
        return kExitConversionError;
    }
    return kExitSuccess;
}

}  // namespace

int RunConvertCommand(const std::vector<std::string>& arguments, std::ostream& out,
                      std::ostream& err) {
    const CommandLine commandLine = ParseCommandLine(arguments);
    switch (commandLine.action) {
        case CommandAction::ShowHelp:
            PrintHelp(out);
            return kExitSuccess;
        case CommandAction::ShowVersion:
            out << kProgramName << " " << RENDALIX_VERSION << "\n";
            return kExitSuccess;
        case CommandAction::UsageError:
            PrintUsageError(err, commandLine.usageError);
            return kExitUsageError;
        case CommandAction::Convert:
            break;
    }
    return Convert(commandLine, out, err);
}

}  // namespace rendalix::cli
