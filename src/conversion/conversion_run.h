#pragma once
#include <optional>
#include <string>

#include "conversion/conversion_host.h"
#include "conversion/run_observer.h"
#include "platform/file_context.h"

namespace rendalix::conversion {

enum class RunStatus {
    Finished,            // every template went through; the summary is in the log
    FolderNotCreated,    // the result folder can't be created; the log says so
    Stopped,             // the host asked to stop; templates after the current one were not touched
    RefusedWhileRunning  // a run was already under way on this thread
};

// How a run treats its surroundings; the defaults are what a program wants.
// Tests change the rest.
struct RunOptions {
    // The program beside which "Report\..." template documents are looked
    // up; the running program when not given.
    std::optional<std::u16string> programPath;
    platform::FileContextOptions files;
    // Told what became of each template (a report); none by default.
    RunObserver* observer = nullptr;
};

// Converts every template of the host's list into its result folder.
RunStatus RunConversion(ConversionHost& host, const RunOptions& options = {});

}  // namespace rendalix::conversion
