#pragma once
// What a conversion run needs from the front end that starts it: the template
// list, the result folder text, the conversion log, a message pump and the
// three counters. The dialog and the command line are two hosts; tests use
// their own.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "conversion/template_entry.h"

namespace rendalix::conversion {

class RunUnderWayGuard;

class ConversionHost {
  public:
    virtual ~ConversionHost() = default;

    // The template list, read by index; its length is asked again before
    // every template because it may change while messages are pumped.
    virtual std::size_t TemplateCount() const = 0;
    virtual TemplateEntry TemplateAt(std::size_t index) const = 0;

    // The result folder as the user gave it.
    virtual std::u16string ResultFolderText() const = 0;

    // Replaces the whole log text.
    virtual void SetLogText(std::u16string_view text) = 0;
    // Appends to the log; costs the appended text, not the whole log.
    virtual void AppendToLog(std::u16string_view text) = 0;
    // Asks for the log to be repainted.
    virtual void RepaintLog() {}
    // Scrolls the log so that its last line shows.
    virtual void ScrollLogToEnd() {}
    // Lets the front end process pending events (may change the template list).
    virtual void PumpMessages() {}
    // True when the run is to end after the template in progress (the window
    // is closing).
    virtual bool StopRequested() const { return false; }

    // True while a run works through this host's list: a front end that
    // pumps messages during a run can be asked for another one, which
    // RunConversion then refuses.
    bool RunUnderWay() const { return m_runUnderWay; }

    std::int32_t m_nConverted = 0;
    std::int32_t m_nErrors = 0;
    std::int32_t m_nSkipped = 0;

  private:
    friend class RunUnderWayGuard;
    bool m_runUnderWay = false;
};

}  // namespace rendalix::conversion
