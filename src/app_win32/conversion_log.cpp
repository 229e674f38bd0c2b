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

LRESULT FirstVisibleLine(HWND log) {
    return SendMessageW(log, EM_GETFIRSTVISIBLELINE, 0, 0);
}

}  // namespace

// The caret goes to the end and the text is put there; the edit control then
// scrolls the caret into view itself, by as little as it needs, so the last
// line shows at the bottom and the top of the log is never shown on the
// way. Its drawing is not held (WM_SETREDRAW): under Wine each hold and
// release costs more than the whole template's conversion.
void AppendToLog(HWND log, std::u16string_view text) {
    const int end = GetWindowTextLengthW(log);
    SendMessageW(log, EM_SETSEL, end, end);
    SendMessageW(log, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(ToWide(text).c_str()));
}

// Already at the end (as every append leaves it): nothing moves, nothing is
// drawn again.
void ScrollLogToEnd(HWND log) {
    const LRESULT first = FirstVisibleLine(log);
    SendMessageW(log, EM_LINESCROLL, 0, SendMessageW(log, EM_GETLINECOUNT, 0, 0));
    if (FirstVisibleLine(log) != first) InvalidateRect(log, nullptr, TRUE);
}

void DrawPendingChanges(HWND log) {
    RedrawWindow(log, nullptr, nullptr, RDW_UPDATENOW);
}

}  // namespace rendalix::app_win32
