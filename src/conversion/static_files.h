#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "description/description_file.h"
#include "platform/file_context.h"
#include "platform/file_error.h"

namespace rendalix::conversion {

// What became of one line of the StaticFiles section.
enum class StaticFileOutcome {
    Copied,
    AlreadyPresent,  // something stands at the target already; it is kept
    Missing,         // nothing stands at the source
    Refused,         // the target would lie outside the result folder
    NotCopied        // the copy failed otherwise (no such folder in the result
                     // folder, a source that is no regular file, no access)
};

struct StaticFileFact {
    std::u16string_view name;  // the line, in the description
    StaticFileOutcome outcome;
    // Why a copy that was tried failed (NotCopied); the system's reason.
    std::optional<platform::FileError> why = std::nullopt;
};

// Copies each file that the StaticFiles section names from the description
// file's folder into the result folder, never replacing an existing file and
// never writing outside the result folder, through the run's files.
// Failures are silent; with `facts`, what became of each line is added to it.
void CopyStaticFiles(platform::FileContext& files, std::u16string resultFolder,
                     const description::DescriptionFile& description,
                     std::vector<StaticFileFact>* facts = nullptr);

// The files CopyStaticFiles would copy from, for the same description.
std::vector<std::u16string> StaticFileSources(platform::FileContext& files,
                                              const description::DescriptionFile& description);

}  // namespace rendalix::conversion
