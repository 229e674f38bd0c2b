// Windows hands a program its standard streams as handles, not as the lowest
// free numbers, so a file the program opens later never takes the place of a
// missing one: nothing needs to be put there. A missing standard output is
// still reported, as its text is lost.
#include "platform/standard_streams.h"

#include <windows.h>

namespace rendalix::platform {

bool OpenClosedStandardStreams() {
    const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    return output == nullptr || output == INVALID_HANDLE_VALUE;
}

// Windows has no such signal: a write to a pipe without a reader fails.
void KeepRunningWhenOutputReaderGoes() {}

}  // namespace rendalix::platform
