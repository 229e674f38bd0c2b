#pragma once
// Runs a program the way a shell would, for end-to-end tests.
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace rendalix::testing {

struct ProgramRun {
    int exitCode = -1;  // -1 when the program did not exit normally
    std::string out;
    std::string err;
};

struct ProgramSettings {
    std::filesystem::path workingFolder;  // the current one when empty
    // Environment changes: a value sets the variable, nullopt removes it.
    std::map<std::string, std::optional<std::string>> environment;
};

// Runs the program with the arguments, no standard input, and waits for it.
ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                      const ProgramSettings& settings = {});

}  // namespace rendalix::testing
