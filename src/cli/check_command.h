#pragma once
// rendalix-convert --check: checks new-form templates (converted RTF and HTML
// documents), alone or against the description they were converted from.
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace rendalix::cli {

struct CheckCommandLine {
    std::vector<std::u16string> paths;      // documents and folders of them, in order
    std::optional<std::u16string> against;  // the description file, when given
    std::optional<std::u16string> report;   // the JSON report's file, "-" for standard output
    std::string usageError;                 // what is wrong, when not empty
};

// Whether the arguments ask for a check: "--check" before any "--", and no
// --help or --version (which the ordinary command answers).
bool IsCheckCommand(const std::vector<std::string>& arguments);

CheckCommandLine ParseCheckCommandLine(const std::vector<std::string>& arguments);

// Runs the check; findings go to `out` (to `err` when the report goes to
// standard output), errors to `err`. Exit code: 0 when every document is
// sound, 1 otherwise, 2 for wrong arguments. `expandWildcards`: as for a
// conversion (Windows shells pass "*" and "?" on as typed).
int RunCheckCommand(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err,
                    bool expandWildcards = false);

}  // namespace rendalix::cli
