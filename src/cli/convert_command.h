#pragma once
// rendalix-convert as a function, so that tests can drive it.
#include <ostream>
#include <string>
#include <vector>

#include "conversion/conversion_run.h"

namespace rendalix::cli {

// Exit codes of rendalix-convert.
constexpr int kExitSuccess = 0;          // no template failed
constexpr int kExitConversionError = 1;  // a template failed, or no result folder
constexpr int kExitUsageError = 2;       // the arguments were wrong

// What a program (or a test) hands in besides its arguments.
struct ConvertCommandOptions {
    // Windows shells pass "*" and "?" on as typed: the program expands them
    // in the PATH arguments (see wildcard_paths.h).
    bool expandWildcards = false;
    // How the run treats its surroundings (tests change it).
    conversion::RunOptions run;
};

// Runs the command with the arguments after the program name; the log and
// the help go to `out`, usage errors to `err`. Returns the exit code.
int RunConvertCommand(const std::vector<std::string>& arguments, std::ostream& out,
                      std::ostream& err, const ConvertCommandOptions& options = {});

}  // namespace rendalix::cli
