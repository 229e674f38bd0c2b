// Windows hands a program its standard streams as handles, not as the lowest
// free numbers, so a file the program opens later never takes the place of a
// missing one: nothing needs to be put there. A missing standard stream is
// still reported, as its text is lost.
#include "platform/standard_streams.h"

#include <windows.h>

namespace rendalix::platform {

namespace {

bool IsMissing(DWORD stream) {
    const HANDLE handle = GetStdHandle(stream);
    return handle == nullptr || handle == INVALID_HANDLE_VALUE;
}

}  // namespace

ClosedStandardStreams OpenClosedStandardStreams() {
    return {.output = IsMissing(STD_OUTPUT_HANDLE), .error = IsMissing(STD_ERROR_HANDLE)};
}

// Windows has no such signal: a write to a pipe without a reader fails.
void KeepRunningWhenOutputReaderGoes() {}

}  // namespace rendalix::platform
