/*
 * Turns the argument list into one CommandLine in a single pass from left to right. Paths and
 * option values are stored as UTF-16 as they come up, while an error is only remembered, since a
 * later --help or --version still wins over it. After the loop the outcome is settled in a fixed
 * order: help or version, then the first error, then a missing path, then a conversion.
 */
#include "cli/command_line.h"

#include <string_view>
#include <utility>

#include "platform/text_encoding.h"

namespace rendalix::cli {

namespace {

CommandLine UsageError(std::string message) {
    CommandLine result;
    result.action = CommandAction::UsageError;
    result.usageError = std::move(message);
    return result;
}

bool IsOption(std::string_view argument) {
    // The size test makes a lone "-" and an empty argument count as paths.
    return argument.size() > 1 && argument[0] == '-';
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
    CommandLine result;
    bool optionsEnded = false;
    std::optional<std::string> firstError;
    // Keeps the first message only, so that the user reads about the leftmost mistake.
    const auto noteError = [&](std::string message) {
        if (!firstError) firstError = std::move(message);
    };
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        if (optionsEnded || !IsOption(argument)) {
            result.paths.push_back(platform::Utf8ToUtf16(argument));
        } else if (argument == "--") {
            optionsEnded = true;
        } else if (argument == "-h" || argument == "--help") {
            result.action = CommandAction::ShowHelp;
        } else if (argument == "--version") {
            // --help wins in either order: it overwrites ShowVersion above, and here ShowVersion
            // doesn't overwrite it.
            if (result.action != CommandAction::ShowHelp) {
                result.action = CommandAction::ShowVersion;
            }
        } else if (argument == "-o" || argument == "--output") {
            if (i + 1 == arguments.size()) {
                noteError("option " + std::string(argument) + " needs a folder");
            } else {
                // The value is taken whatever it looks like: "-o --help" names a folder "--help"
                // and shows no help.
                result.output = platform::Utf8ToUtf16(arguments[++i]);
            }
        } else if (argument.starts_with("--output=")) {
            result.output = platform::Utf8ToUtf16(argument.substr(9));
        } else if (argument == "--report") {
            if (i + 1 == arguments.size()) {
                noteError("option --report needs a file (or - for standard output)");
            } else {
                result.report = platform::Utf8ToUtf16(arguments[++i]);
            }
        } else if (argument.starts_with("--report=")) {
            if (argument.size() == 9)
                noteError("option --report needs a file (or - for standard output)");
            result.report = platform::Utf8ToUtf16(argument.substr(9));
        } else {
            noteError("unknown option: " + std::string(argument));
        }
    }
    if (result.action != CommandAction::Convert) return result;
    if (firstError) return UsageError(*firstError);
    if (result.paths.empty()) return UsageError("no template file or folder given");
    return result;
}

}  // namespace rendalix::cli
