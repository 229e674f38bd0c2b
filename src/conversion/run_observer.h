#pragma once
// What a run tells a front end that reports on it, template by template.
// A run asks for these facts only when it is handed an observer
// (RunOptions::observer); without one it does none of this work.
#include <map>
#include <string>
#include <vector>

#include "conversion/static_files.h"
#include "document/document_facts.h"
#include "document/template_conversion.h"

namespace rendalix::conversion {

struct TemplateFacts {
    std::u16string displayName;      // as the log shows it
    std::u16string descriptionPath;  // as the list holds it
    document::TemplateOutcome outcome = document::TemplateOutcome::Skipped;
    std::u16string reason;  // the text that completes the log line
    document::DocumentFacts document;
    // Each bookmark name that a picture section describes -> the number of
    // that section (3 for "Picture3"); any other bookmark name is described
    // by the bookmark section of that name.
    std::map<std::u16string, int, std::less<>> pictures;
    std::vector<StaticFileFact> staticFiles;
};

class RunObserver {
  public:
    virtual ~RunObserver() = default;
    // Called once per template, after its static files, in log order.
    virtual void TemplateDone(const TemplateFacts& facts) = 0;
};

}  // namespace rendalix::conversion
