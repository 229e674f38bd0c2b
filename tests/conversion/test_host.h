#pragma once
// A conversion host for tests: a template list in a vector, the log in a
// string, and a record of every call the run makes on the host.
#include <functional>
#include <string>
#include <vector>

#include "conversion/conversion_host.h"

namespace rendalix::testing {

class TestHost : public conversion::ConversionHost {
  public:
    std::size_t TemplateCount() const override { return templates.size(); }
    conversion::TemplateEntry TemplateAt(std::size_t index) const override {
        return templates.at(index);
    }
    std::u16string ResultFolderText() const override { return resultFolder; }

    void SetLogText(std::u16string_view text) override {
        log.assign(text);
        calls.push_back("SetLogText");
    }
    void AppendToLog(std::u16string_view text) override {
        log.append(text);
        calls.push_back("AppendToLog");
    }
    void RepaintLog() override { calls.push_back("RepaintLog"); }
    void ScrollLogToEnd() override { calls.push_back("ScrollLogToEnd"); }
    void PumpMessages() override {
        calls.push_back("PumpMessages");
        ++pumpCount;
        if (onPump) onPump(*this);
    }
    bool StopRequested() const override { return stopRequested; }

    std::vector<conversion::TemplateEntry> templates;
    std::u16string resultFolder;
    std::u16string log;
    std::vector<std::string> calls;
    int pumpCount = 0;
    bool stopRequested = false;
    // Runs inside every PumpMessages, as a user's commands would.
    std::function<void(TestHost&)> onPump;
};

}  // namespace rendalix::testing
