#pragma once
// Converting one template: report type, template document, result template file.
#include <optional>
#include <set>
#include <string>
#include <utility>

#include "description/description_analysis.h"
#include "description/description_file.h"
#include "platform/file_context.h"
#include "platform/file_identity.h"

namespace rendalix::document {

enum class TemplateOutcome { Converted, Skipped, Failed };

// The result text that completes the template's log line, and which counter
// it adds one to.
struct TemplateResult {
    TemplateOutcome outcome;
    std::u16string text;
};

// Files a run reads (its description files, the converted template's own
// among them): no result may replace one.
using RunSources = std::set<platform::FileIdentity>;

// Converts the template that `description` describes into `resultFolder`
// (which ends with a separator), through the run's files. Never throws for a bad template: every
// failure is a result. A result never replaces its template document or any
// of `runSources`, which the caller fills with the description files it
// reads, `description` included.
TemplateResult ConvertTemplateDocument(platform::FileContext& files,
                                       const description::BookmarkSectionMap& map,
                                       const std::u16string& generalProperties,
                                       const description::DescriptionFile& description,
                                       const std::u16string& resultFolder,
                                       const RunSources& runSources);

// A template conversion whose result file may still be getting its name
// (FileContext::CommitSoon) while the run goes on with the next template.
class StartedConversion {
  public:
    explicit StartedConversion(TemplateResult result) : result_(std::move(result)) {}
    StartedConversion(platform::PendingCommit commit, std::u16string resultPath)
        : commit_(std::move(commit)), resultPath_(std::move(resultPath)) {}

    // Waits for the result file's name, if need be, and gives the result.
    TemplateResult Finish();

  private:
    TemplateResult result_{TemplateOutcome::Converted, u"converted successfully"};
    std::optional<platform::PendingCommit> commit_;
    std::u16string resultPath_;
};

// What ConvertTemplateDocument does, but the result file is named later,
// after the copies the run has asked for so far; nothing the arguments refer
// to is used once this returns.
StartedConversion StartTemplateConversion(platform::FileContext& files,
                                          const description::BookmarkSectionMap& map,
                                          const std::u16string& generalProperties,
                                          const description::DescriptionFile& description,
                                          const std::u16string& resultFolder,
                                          const RunSources& runSources);

}  // namespace rendalix::document
