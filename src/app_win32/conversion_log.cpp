#include "app_win32/conversion_log.h"

#include "app_win32/win_text.h"

namespace rendalix::app_win32 {

void PrepareLog(HWND log) {
    SendMessageW(log, EM_SETLIMITTEXT, 0, 0);
}

void SetLogText(HWND log, std::u16string_view text) {
    app_win32::SetWindowText(log, text);
}

void AppendToLog(HWND log, std::u16string_view text) {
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
    const LRESULT lines = SendMessageW(log, EM_GETLINECOUNT, 0, 0);
    SendMessageW(log, EM_LINESCROLL, 0, lines);
}

}  // namespace rendalix::app_win32
