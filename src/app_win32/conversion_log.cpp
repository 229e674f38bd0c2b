#include "app_win32/conversion_log.h"

#include "app_win32/win_text.h"

namespace rendalix::app_win32 {

void PrepareLog(HWND log) {
    SendMessageW(log, EM_SETLIMITTEXT, 0, 0);
}

void SetLogText(HWND log, std::u16string_view text) {
    app_win32::SetWindowText(log, text);
}

namespace {

// The log's text and scroll position change with its drawing held back,
// and it is then drawn once, whole: an edit control that scrolls while a
// part of it waits to be drawn copies stale pixels (a line drawn twice, an
// old caret).
class HeldDrawing {
  public:
    explicit HeldDrawing(HWND log) : m_log(log) {
        m_caretHidden = HideCaret(log) != FALSE;
        SendMessageW(log, WM_SETREDRAW, FALSE, 0);
    }
    ~HeldDrawing() {
        SendMessageW(m_log, WM_SETREDRAW, TRUE, 0);
        RedrawWindow(m_log, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME);
        if (m_caretHidden) ShowCaret(m_log);
    }
    HeldDrawing(const HeldDrawing&) = delete;
    HeldDrawing& operator=(const HeldDrawing&) = delete;

  private:
    HWND m_log;
    bool m_caretHidden = false;
};

}  // namespace

void AppendToLog(HWND log, std::u16string_view text) {
    const HeldDrawing held(log);
    DWORD selectionStart = 0;
    DWORD selectionEnd = 0;
    SendMessageW(log, EM_GETSEL, reinterpret_cast<WPARAM>(&selectionStart),
                 reinterpret_cast<LPARAM>(&selectionEnd));
    const int end = GetWindowTextLengthW(log);
    SendMessageW(log, EM_SETSEL, end, end);
    SendMessageW(log, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(ToWide(text).c_str()));
    SendMessageW(log, EM_SETSEL, selectionStart, selectionEnd);
}

void ScrollLogToEnd(HWND log) {
    const HeldDrawing held(log);
    const LRESULT lines = SendMessageW(log, EM_GETLINECOUNT, 0, 0);
    SendMessageW(log, EM_LINESCROLL, 0, lines);
}

}  // namespace rendalix::app_win32
