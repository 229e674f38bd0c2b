#pragma once
// The standard input, output and error of the process.

namespace rendalix::platform {

// The standard streams that the program was started without: whatever it
// prints there is lost.
struct ClosedStandardStreams {
    bool output = false;
    bool error = false;
};

// Puts the null device in the place of each standard stream that is closed,
// so that no file the program opens later takes its number and receives text
// meant for it. Call once, first thing in main().
ClosedStandardStreams OpenClosedStandardStreams();

// Makes a write to a pipe or socket whose reader has gone (`| head`) fail as
// a write to a full device does, instead of ending the program, so that a
// run goes on to its end and says that its log was lost. Call once, first
// thing in main().
void KeepRunningWhenOutputReaderGoes();

}  // namespace rendalix::platform
