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
    // The result folder as the run is given it, and the report's own path.
    RunReport(std::u16string resultFolder, std::u16string_view reportPath);

    void TemplateDone(const conversion::TemplateFacts& facts) override;

    // The files the run read or wrote (descriptions, documents, static file
    // sources, results and copied static files) whose file name is the
    // report's, in any letter case: the only ones the report could replace.
    const std::vector<std::u16string>& FilesNamedLikeTheReport() const { return files_; }

    // The whole report as UTF-8 JSON text, ending with a line end.
    std::string Text(conversion::RunStatus status, const conversion::ConversionHost& counts) const;

  private:
    // Notes folder + path when its file name is the report's.
    void NoteFile(std::u16string_view folder, std::u16string_view path);

    std::u16string resultFolder_;
    std::u16string reportFileName_;
    // The templates' objects so far, written out as they come, each on a
    // line of its own and followed by ",\n".
    std::string templates_;
    std::vector<std::u16string> files_;
};

}  // namespace rendalix::cli
