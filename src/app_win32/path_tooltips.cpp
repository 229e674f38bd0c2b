/*
 * Attaches one tooltip window to several dialog fields and supplies its text on request. Attach
 * registers the fields with a text callback, so the dialog must pass its WM_NOTIFY messages to
 * OnNotify, which reads the field's current text.
 */
#include "app_win32/path_tooltips.h"

// clang-format off
#include <windows.h>
#include <commctrl.h>
// clang-format on

namespace rendalix::app_win32 {

PathTooltips::~PathTooltips() {
    // The dialog owns the tooltip window, so Windows may already have destroyed it along with the
    // dialog.
    if (m_tooltip != nullptr && IsWindow(m_tooltip)) DestroyWindow(m_tooltip);
}

void PathTooltips::Attach(HWND dialog, std::initializer_list<int> fieldIds) {
    m_tooltip = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_NOPREFIX,
                                CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, dialog,
                                nullptr, nullptr, nullptr);
    if (m_tooltip == nullptr) return;
    // Long paths wrap instead of running off the screen.
    SendMessageW(m_tooltip, TTM_SETMAXTIPWIDTH, 0, 600);
    for (const int id : fieldIds) {
        HWND field = GetDlgItem(dialog, id);
        if (field == nullptr) continue;
        TTTOOLINFOW tool{};
        tool.cbSize = sizeof(tool);
        tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
        tool.hwnd = dialog;
        tool.uId = reinterpret_cast<UINT_PTR>(field);
        tool.lpszText = LPSTR_TEXTCALLBACKW;
        SendMessageW(m_tooltip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    }
}

bool PathTooltips::OnNotify(const NMHDR& header) {
    if (header.code != TTN_GETDISPINFOW) return false;
    auto& info = const_cast<NMTTDISPINFOW&>(reinterpret_cast<const NMTTDISPINFOW&>(header));
    if ((info.uFlags & TTF_IDISHWND) == 0) return false;
    HWND field = reinterpret_cast<HWND>(header.idFrom);
    const int length = GetWindowTextLengthW(field);
    // One character more for the null that GetWindowTextW writes, dropped again below. The text
    // lives in a member because the tooltip reads it through the pointer after this method
    // returns.
    m_text.assign(static_cast<std::size_t>(length > 0 ? length : 0) + 1, L'\0');
    GetWindowTextW(field, m_text.data(), length + 1);
    m_text.resize(static_cast<std::size_t>(length > 0 ? length : 0));
    info.lpszText = m_text.data();
    return true;
}

}  // namespace rendalix::app_win32
