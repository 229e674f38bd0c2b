// rendalix-convert: converts old-form report templates from the command line.
#include <iostream>
#include <string>
#include <vector>

#include "cli/convert_command.h"
#include "platform/process_memory.h"
#include "platform/standard_streams.h"

int main(int argc, char** argv) {
    // With a standard stream closed, printing fails as it does on a full device.
    const rendalix::platform::ClosedStandardStreams closed =
        rendalix::platform::OpenClosedStandardStreams();
    if (closed.output) std::cout.setstate(std::ios::badbit);
    if (closed.error) std::cerr.setstate(std::ios::badbit);
    // A log nobody reads any more is a lost log, not a lost run.
    rendalix::platform::KeepRunningWhenOutputReaderGoes();
    rendalix::platform::PrepareHeapForLargeWork();
    const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    return rendalix::cli::RunConvertCommand(arguments, std::cout, std::cerr);
}
