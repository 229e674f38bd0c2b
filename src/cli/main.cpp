// rendalix-convert: converts old-form report templates from the command line.
#include <iostream>
#include <string>
#include <vector>

#include "cli/convert_command.h"

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    return rendalix::cli::RunConvertCommand(arguments, std::cout, std::cerr);
}
