// rendalix-convert: converts old-form report templates from the command line.
#include <iostream>
#include <string>
#include <vector>

#include "cli/convert_command.h"
#include "platform/process_memory.h"

int main(int argc, char** argv) {
    rendalix::platform::PrepareHeapForLargeWork();
    const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    return rendalix::cli::RunConvertCommand(arguments, std::cout, std::cerr);
}
