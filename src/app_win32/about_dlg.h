#pragma once
// The About box, dialog template 100.
#include <windows.h>

namespace rendalix::app_win32 {

// Runs the About box modally over `owner` until its OK button (or Escape,
// or its close button) ends it.
void ShowAboutBox(HINSTANCE instance, HWND owner);

}  // namespace rendalix::app_win32
