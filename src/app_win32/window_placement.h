#pragma once
// Where the dialogs open: centred, as dialogs of this kind open on Windows.
#include <windows.h>

namespace rendalix::app_win32 {

// Centres `window` over `over` (its owner), or on the work area of its
// monitor when `over` is null, and keeps it inside that work area.
void CentreWindow(HWND window, HWND over);

}  // namespace rendalix::app_win32
