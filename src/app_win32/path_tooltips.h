#pragma once
// The two folder fields show a long path's start; the whole path is their
// tooltip, read from the field when the tooltip is about to show.
#include <windows.h>

#include <string>

namespace rendalix::app_win32 {

class PathTooltips {
  public:
    PathTooltips() = default;
    ~PathTooltips();
    PathTooltips(const PathTooltips&) = delete;
    PathTooltips& operator=(const PathTooltips&) = delete;

    // Gives each field of the dialog a tooltip.
    void Attach(HWND dialog, std::initializer_list<int> fieldIds);
    // Answers a tooltip's request for its text (WM_NOTIFY with
    // TTN_GETDISPINFOW); false for other notifications.
    bool OnNotify(const NMHDR& header);

    HWND Window() const { return m_tooltip; }

  private:
    HWND m_tooltip = nullptr;
    std::wstring m_text;
};

}  // namespace rendalix::app_win32
