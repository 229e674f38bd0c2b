#pragma once
// The conversion host of the command line: a fixed template list, the result
// folder from the arguments, and a log that is printed as the run writes it.
#include <ostream>
#include <string>
#include <vector>

#include "conversion/conversion_host.h"

namespace rendalix::cli {

class CliHost : public conversion::ConversionHost {
  public:
    // The log goes to `out` as UTF-8, each "\r\n" printed as "\n".
    CliHost(std::vector<conversion::TemplateEntry> templates, std::u16string resultFolder,
            std::ostream& out);

    std::size_t TemplateCount() const override { return templates_.size(); }
    conversion::TemplateEntry TemplateAt(std::size_t index) const override;
    std::u16string ResultFolderText() const override { return resultFolder_; }

    // A new log text is printed after what was printed already.
    void SetLogText(std::u16string_view text) override;
    void AppendToLog(std::u16string_view text) override;
    // Flushes, so that each template's header shows before its conversion.
    void PumpMessages() override;

    // Ends the printed log with a line end and flushes it.
    void FinishOutput();

    // The whole log as the run left it.
    const std::u16string& LogText() const { return log_; }

  private:
    void Print(std::u16string_view text);

    std::vector<conversion::TemplateEntry> templates_;
    std::u16string resultFolder_;
    std::u16string log_;
    std::ostream& out_;
    bool pendingCarriageReturn_ = false;  // a "\r" whose "\n" may come with the next text
};

}  // namespace rendalix::cli
