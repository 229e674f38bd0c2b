// rendalix-convert: converts old-form report templates from the command line.
#include <iostream>
#include <string>
#include <vector>

#include "cli/convert_command.h"
#include "platform/process_memory.h"
#include "platform/standard_streams.h"

int main(int argc, char** argv) {
    // With standard output closed, printing fails as it does on a full device.
    if (rendalix::platform::OpenClosedStandardStreams()) std::cout.setstate(std::ios::badbit);
    // A log nobody reads any more is a lost log, not a lost run.
    rendalix::platform::KeepRunningWhenOutputReaderGoes();
    rendalix::platform::PrepareHeapForLargeWork();
    const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    return rendalix::cli::RunConvertCommand(arguments, std::cout, std::cerr);
}
