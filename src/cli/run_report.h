#pragma once
// The report of a run that `rendalix-convert --report FILE` writes: one JSON
// object per template, in log order, each on a line of its own (the schema
// is docs/report.schema.json).
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "conversion/conversion_run.h"
#include "conversion/run_observer.h"

namespace rendalix::cli {

class RunReport : public conversion::RunObserver {
  public:
    // The result folder as the run is given it.
    explicit RunReport(std::u16string resultFolder);

    void TemplateDone(const conversion::TemplateFacts& facts) override;

    // The files the run read or wrote, as it named them: descriptions,
    // documents, static file sources, results and copied static files. The
    // report never takes the place of one of them.
    const std::vector<std::u16string>& FilesOfTheRun() const { return files_; }

    // The whole report as UTF-8 JSON text, ending with a line end.
    std::string Text(conversion::RunStatus status, const conversion::ConversionHost& counts) const;

  private:
    std::u16string resultFolder_;
    // The templates' objects so far, written out as they come, each on a
    // line of its own and followed by ",\n".
    std::string templates_;
    std::vector<std::u16string> files_;
};

}  // namespace rendalix::cli
