#pragma once
#include "conversion/conversion_host.h"

namespace rendalix::conversion {

enum class RunStatus {
    Finished,            // every template went through; the summary is in the log
    FolderNotCreated,    // the result folder can't be created; the log says so
    Stopped,             // the host asked to stop; templates after the current one were not touched
    RefusedWhileRunning  // a run was already under way on this thread
};

// Converts every template of the host's list into its result folder.
RunStatus RunConversion(ConversionHost& host);

}  // namespace rendalix::conversion
