#pragma once
// Writing a report file (of a run or of a check) whole, never in place of a
// file that the command read or wrote.
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_context.h"

namespace rendalix::cli {

enum class ReportWrite {
    Written,
    RefusedAsAFileOfTheCommand,  // it would take the place of one of `commandFiles`
    Failed,                      // it could not be written; nothing changed
};

// Writes the text to the path through a staged write. Whatever stands at the
// path is compared by identity with each of `commandFiles`, so that no
// spelling of a path reaches one of them: another letter case (beyond A to Z
// where the file system folds more), a short name, "." and ".." parts, a
// link in a folder on the way, another hard link of the same file.
ReportWrite WriteReportFile(platform::FileContext& files, std::u16string_view path,
                            std::string_view text, const std::vector<std::u16string>& commandFiles);

}  // namespace rendalix::cli
