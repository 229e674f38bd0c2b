#pragma once
// Texts between the engine (std::u16string) and Windows (wchar_t, also
// UTF-16 there), and the text of a window read back whole.
#include <windows.h>

#include <string>
#include <string_view>

namespace rendalix::app_win32 {

inline std::wstring ToWide(std::u16string_view text) {
    return std::wstring(text.begin(), text.end());
}

inline std::u16string ToU16(std::wstring_view text) {
    return std::u16string(text.begin(), text.end());
}

// The whole text of a window or control ("" for no window).
std::u16string WindowText(HWND window);
void SetWindowText(HWND window, std::u16string_view text);

// A string resource of the program ("" when missing).
std::u16string LoadResourceString(HINSTANCE instance, UINT id);

}  // namespace rendalix::app_win32
