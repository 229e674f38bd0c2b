#pragma once
// The arguments of rendalix-convert, parsed.
#include <optional>
#include <string>
#include <vector>

namespace rendalix::cli {

enum class CommandAction { Convert, ShowHelp, ShowVersion, UsageError };

struct CommandLine {
    CommandAction action = CommandAction::Convert;
    std::vector<std::u16string> paths;     // templates and template folders, in order
    std::optional<std::u16string> output;  // the result folder, when given
    std::optional<std::u16string> report;  // --report FILE; "-" for standard output
    std::string usageError;                // what is wrong, for UsageError
};

// Parses the arguments after the program name. Options may stand anywhere
// before "--"; everything after it is a path. --help and --version win over
// everything else, a usage error over a missing path.
CommandLine ParseCommandLine(const std::vector<std::string>& arguments);

}  // namespace rendalix::cli
