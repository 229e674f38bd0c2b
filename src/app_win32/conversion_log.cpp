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

// The log's text and scroll position change with its drawing held back, and
// what changed is drawn later, once, in its final place: an edit control
// that scrolls while a part of it waits to be drawn copies stale pixels (a
// line drawn twice, an old caret), and one drawn between the steps of an
// append shows the top of the log for a moment.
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

LRESULT FirstVisibleLine(HWND log) {
    return SendMessageW(log, EM_GETFIRSTVISIBLELINE, 0, 0);
}

// The edit control stops scrolling where the last line reaches the bottom.
void ScrollAsFarAsItGoes(HWND log) {
    SendMessageW(log, EM_LINESCROLL, 0, SendMessageW(log, EM_GETLINECOUNT, 0, 0));
}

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
    // Giving the selection back scrolls its caret into view, to the top of
    // the log; the last line is brought back before anything is drawn.
    SendMessageW(log, EM_SETSEL, selectionStart, selectionEnd);
    ScrollAsFarAsItGoes(log);
}

void ScrollLogToEnd(HWND log) {
    const LRESULT first = FirstVisibleLine(log);
    SendMessageW(log, WM_SETREDRAW, FALSE, 0);
    ScrollAsFarAsItGoes(log);
    SendMessageW(log, WM_SETREDRAW, TRUE, 0);
    // Already at the end (as every append leaves it): nothing to draw again.
    if (FirstVisibleLine(log) != first) {
        RedrawWindow(log, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME);
    }
}

void DrawPendingChanges(HWND log) {
    RedrawWindow(log, nullptr, nullptr, RDW_UPDATENOW);
}

}  // namespace rendalix::app_win32
