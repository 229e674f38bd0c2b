#include "cli/report_file.h"

#include <optional>

namespace rendalix::cli {

ReportWrite WriteReportFile(platform::FileContext& files, std::u16string_view path,
                            std::string_view text,
                            const std::vector<std::u16string>& commandFiles) {
    std::optional<platform::StagedWrite> staged = files.Stage(path, {text});
    if (!staged) return ReportWrite::Failed;
    // A name that was free when staged is never replaced by the commit, so
    // only a file standing there now can be one of the command's.
    if (const std::optional<platform::FileIdentity> target = staged->TargetIdentity()) {
        for (const std::u16string& file : commandFiles) {
            if (files.IdentifyFile(file) == target) return ReportWrite::RefusedAsAFileOfTheCommand;
        }
    }
    return staged->Commit() ? ReportWrite::Written : ReportWrite::Failed;
}

}  // namespace rendalix::cli
