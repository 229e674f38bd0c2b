#pragma once
// Converting one template: report type, template document, result template file.
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "description/description_analysis.h"
#include "description/description_file.h"
#include "document/document_facts.h"
#include "platform/file_context.h"
#include "platform/file_error.h"
#include "platform/file_identity.h"

namespace rendalix::document {

enum class TemplateOutcome { Converted, Skipped, Failed };

// The result text that completes the template's log line, and which counter
// it adds one to; for a failure the system met, its reason.
struct TemplateResult {
    TemplateOutcome outcome;
    std::u16string text;
    std::optional<platform::FileError> why = std::nullopt;
};

// The files the templates of a run read (their descriptions, documents and
// static file sources): no result may replace one. They are found out only
// when a result first has a file to replace: most runs write into a folder
// where nothing of theirs stands yet, and never need to know.
class RunSources {
  public:
    using Files = std::set<platform::FileIdentity>;

    explicit RunSources(std::function<Files()> find) : find_(std::move(find)) {}

    // Whether the run reads that file.
    bool Contains(const platform::FileIdentity& file);
    // A file the run reads that finding may miss (a description that the
    // list gained during the run).
    void Add(const platform::FileIdentity& file) { added_.insert(file); }

  private:
    std::function<Files()> find_;
    std::optional<Files> found_;
    Files added_;
};

// What every template of a run shares.
struct RunSettings {
    std::u16string resultFolder;  // ends with a separator
    std::u16string programPath;   // "Report\..." documents are looked up beside it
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
// `description`'s included. With `facts`, what the conversion found and did
// is added to it.
TemplateResult ConvertTemplateDocument(platform::FileContext& files, RunSettings& run,
                                       const description::BookmarkSectionMap& map,
                                       const description::GeneralPropertiesText& generalProperties,
                                       const description::DescriptionFile& description,
                                       DocumentFacts* facts = nullptr);

}  // namespace rendalix::document
