#pragma once
// Converting one template: report type, template document, result template file.
#include <set>
#include <string>
#include <vector>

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

// What every template of a run shares.
struct RunSettings {
    std::u16string resultFolder;  // ends with a separator
    std::u16string programPath;   // "Report\..." documents are looked up beside it
    // The description files of the run; the run adds the entries the list
    // gains while it is under way.
    RunSources sources;
};

// The paths a conversion of the template would read its document from: none
// for a template that is skipped, else the path the description names and,
// where it has one, that path's Windows-1252 byte form.
std::vector<std::u16string> TemplateDocumentPaths(const description::DescriptionFile& description,
                                                  const std::u16string& programPath);

// Converts the template that `description` describes into the run's result
// folder, through the run's files. Never throws for a bad template: every
// failure is a result. A result never replaces its template document or any
// of the run's sources, which hold the description files it reads,
// `description`'s included.
TemplateResult ConvertTemplateDocument(platform::FileContext& files, const RunSettings& run,
                                       const description::BookmarkSectionMap& map,
                                       const std::u16string& generalProperties,
                                       const description::DescriptionFile& description);

}  // namespace rendalix::document
