// rendalix-convert as it runs on a file system without unnamed temporary
// files: every result and static file is first written under a hidden
// temporary name. For the tests that interrupt it.
#include <iostream>
#include <string>
#include <vector>

#include "cli/convert_command.h"
#include "platform/posix/file_context_options.h"

int main(int argc, char** argv) {
    rendalix::cli::ConvertCommandOptions options;
    options.run.files =
        rendalix::platform::WithHomeOptions({.afterMapping = {}, .namedTemporariesOnly = true});
    const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    return rendalix::cli::RunConvertCommand(arguments, std::cout, std::cerr, options);
}
