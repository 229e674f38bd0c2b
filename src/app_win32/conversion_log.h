#pragma once
// The conversion log: a read-only multi-line edit control that the run
// writes into and the user can select and copy from.
#include <windows.h>

#include <string_view>

namespace rendalix::app_win32 {

// Lifts the edit control's default limit of 32,767 characters, so that the
// log keeps every line of a long run.
void PrepareLog(HWND log);
void SetLogText(HWND log, std::u16string_view text);
// Appends at the end, at the cost of the appended text, with the caret
// after it, and scrolls the log so that its last line shows at the bottom.
void AppendToLog(HWND log, std::u16string_view text);
// Scrolls the log down so that its last line shows; draws nothing again when
// it shows already.
void ScrollLogToEnd(HWND log);
// Draws what changed in the log since it was last drawn, at once.
void DrawPendingChanges(HWND log);

}  // namespace rendalix::app_win32
