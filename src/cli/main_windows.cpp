// rendalix-convert for Windows: the arguments arrive as wide strings, so that
// names in any script reach the engine whole; the log goes to the console as
// Unicode, or to a pipe or file as UTF-8.
//
// "/" in an argument is taken as the "\" it stands for on Windows, so that
// every path the program prints has one kind of separator. "*" and "?" in
// the PATH arguments are expanded here, as the shell does it on Linux.
#include <windows.h>

#include <string>
#include <vector>

#include "cli/console_output.h"
#include "cli/convert_command.h"
#include "platform/process_memory.h"
#include "platform/standard_streams.h"
#include "platform/text_encoding.h"

int wmain(int argc, wchar_t** argv) {
    rendalix::platform::PrepareHeapForLargeWork();
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i) {
        std::u16string argument(argv[i], argv[i] + wcslen(argv[i]));
        for (char16_t& c : argument) {
            if (c == u'/') c = u'\\';
        }
        arguments.push_back(rendalix::platform::Utf16ToUtf8(argument));
    }
    rendalix::cli::ConsoleStream out(GetStdHandle(STD_OUTPUT_HANDLE));
    rendalix::cli::ConsoleStream err(GetStdHandle(STD_ERROR_HANDLE));
    // Without a standard stream, printing fails as it does on a full device.
    const rendalix::platform::ClosedStandardStreams closed =
        rendalix::platform::OpenClosedStandardStreams();
    if (closed.output) out.setstate(std::ios::badbit);
    if (closed.error) err.setstate(std::ios::badbit);
    rendalix::cli::ConvertCommandOptions options;
    options.expandWildcards = true;
    const int exitCode = rendalix::cli::RunConvertCommand(arguments, out, err, options);
    out.flush();
    err.flush();
    return exitCode;
}
