/*
 * Reads and writes window text and string resources through the wide Windows calls, converting
 * with ToWide and ToU16 at the border. A null window is tolerated in both directions.
 */
#include "app_win32/win_text.h"

namespace rendalix::app_win32 {

std::u16string WindowText(HWND window) {
    if (window == nullptr) return {};
    const int length = GetWindowTextLengthW(window);
    if (length <= 0) return {};
    // One character more than the length leaves room for the terminator GetWindowTextW writes: a
    // text of 5 needs 6, and the resize cuts it back to 5.
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    const int copied = GetWindowTextW(window, text.data(), length + 1);
    text.resize(static_cast<std::size_t>(copied > 0 ? copied : 0));
    return ToU16(text);
}

void SetWindowText(HWND window, std::u16string_view text) {
    if (window != nullptr) SetWindowTextW(window, ToWide(text).c_str());
}

std::u16string LoadResourceString(HINSTANCE instance, UINT id) {
    // With a zero buffer size LoadStringW hands out the resource's own text,
    // which is not NUL-terminated.
    const wchar_t* text = nullptr;
    const int length = LoadStringW(instance, id, reinterpret_cast<LPWSTR>(&text), 0);
    if (length <= 0 || text == nullptr) return {};
    return ToU16(std::wstring_view(text, static_cast<std::size_t>(length)));
}

}  // namespace rendalix::app_win32
