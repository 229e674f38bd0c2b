#pragma once
// What a run tells a front end that reports on it, template by template.
// A run asks for these facts only when it is handed an observer
// (RunOptions::observer); without one it does none of this work.
#include <optional>
#include <string_view>
#include <vector>

#include "conversion/static_files.h"
#include "description/description_analysis.h"
#include "document/document_facts.h"
#include "document/template_conversion.h"
#include "platform/file_error.h"

namespace rendalix::conversion {

// Good for the call to TemplateDone that hands them over: the texts point
// into the run's own texts, and the map keys into the template's description.
struct TemplateFacts {
    std::u16string_view displayName;      // as the log shows it
    std::u16string_view descriptionPath;  // as the list holds it
    document::TemplateOutcome outcome = document::TemplateOutcome::Skipped;
    std::u16string_view reason;  // the text that completes the log line
    // For a failure the system met, its reason; the log does not show it.
    std::optional<platform::FileError> why;
    document::DocumentFacts document;
    // The bookmark names that picture sections describe; any other bookmark
    // name is described by the bookmark section of that name.
    std::vector<description::PictureEntry> pictures;
    std::vector<StaticFileFact> staticFiles;
};

class RunObserver {
  public:
    virtual ~RunObserver() = default;
    // Called once per template, after its static files, in log order.
    virtual void TemplateDone(const TemplateFacts& facts) = 0;
};

}  // namespace rendalix::conversion
