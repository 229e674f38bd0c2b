#pragma once
// The standard input, output and error of the process.

namespace rendalix::platform {

// Puts the null device in the place of each standard stream that is closed,
// so that no file the program opens later takes its number and receives text
// meant for it. Call once, first thing in main(). True when standard output
// was closed: whatever the program prints there is then lost.
bool OpenClosedStandardStreams();

}  // namespace rendalix::platform
