#include "app_win32/dpi_scaling.h"

namespace rendalix::app_win32 {

namespace {

// GetDpiForWindow is there from Windows 10 (version 1607) on.
using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);

UINT SystemDpi() {
    HDC screen = GetDC(nullptr);
    const int dpi = screen != nullptr ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
    if (screen != nullptr) ReleaseDC(nullptr, screen);
    return dpi > 0 ? static_cast<UINT>(dpi) : 96;
}

BOOL CALLBACK SetFontOfChild(HWND child, LPARAM font) {
    SendMessageW(child, WM_SETFONT, static_cast<WPARAM>(font), FALSE);
    return TRUE;
}

// Scales a template pixel position from the template font's base units to
// other ones, as MapDialogRect would have placed it from dialog units.
LONG Rescaled(LONG pixels, LONG from, LONG to) {
    return MulDiv(pixels, to, from);
}

}  // namespace

UINT WindowDpi(HWND window) {
    const auto getDpiForWindow = reinterpret_cast<GetDpiForWindowFunction>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32"), "GetDpiForWindow")));
    if (getDpiForWindow != nullptr && window != nullptr) {
        const UINT dpi = getDpiForWindow(window);
        if (dpi > 0) return dpi;
    }
    return SystemDpi();
}

SIZE DialogBaseUnitsOf(HFONT font) {
    HDC dc = GetDC(nullptr);
    if (dc == nullptr) return {4, 8};
    HGDIOBJ before = SelectObject(dc, font);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    static constexpr wchar_t kLetters[] = L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    SIZE letters{};
    GetTextExtentPoint32W(dc, kLetters, 52, &letters);
    SelectObject(dc, before);
    ReleaseDC(nullptr, dc);
    return {(letters.cx / 26 + 1) / 2, metrics.tmHeight};
}

DialogRescaler::~DialogRescaler() {
    if (m_ownFont != nullptr) DeleteObject(m_ownFont);
}

void DialogRescaler::Attach(HWND dialog) {
    m_dialog = dialog;
    m_templateDpi = WindowDpi(dialog);
    auto font = reinterpret_cast<HFONT>(SendMessageW(dialog, WM_GETFONT, 0, 0));
    if (font == nullptr) font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    GetObjectW(font, sizeof m_templateFont, &m_templateFont);
    RECT units{0, 0, 4, 8};
    MapDialogRect(dialog, &units);
    m_templateBaseUnits = {units.right, units.bottom};
    m_baseUnits = m_templateBaseUnits;
    m_controls.clear();
    for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT)) {
        RECT rect{};
        GetWindowRect(child, &rect);
        MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rect), 2);
        m_controls.push_back({child, rect});
    }
}

SIZE DialogRescaler::Rescale(UINT dpi) {
    if (m_dialog == nullptr || dpi == 0) return m_baseUnits;
    LOGFONTW scaled = m_templateFont;
    scaled.lfHeight =
        MulDiv(m_templateFont.lfHeight, static_cast<int>(dpi), static_cast<int>(m_templateDpi));
    HFONT font = CreateFontIndirectW(&scaled);
    if (font == nullptr) return m_baseUnits;
    // Back at the template's dpi the controls go back exactly where they were.
    const SIZE units = dpi == m_templateDpi ? m_templateBaseUnits : DialogBaseUnitsOf(font);
    SendMessageW(m_dialog, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    EnumChildWindows(m_dialog, SetFontOfChild, reinterpret_cast<LPARAM>(font));
    if (m_ownFont != nullptr) DeleteObject(m_ownFont);
    m_ownFont = font;
    m_baseUnits = units;
    for (const Placed& placed : m_controls) {
        const RECT& r = placed.rect;
        const LONG left = Rescaled(r.left, m_templateBaseUnits.cx, units.cx);
        const LONG top = Rescaled(r.top, m_templateBaseUnits.cy, units.cy);
        const LONG right = Rescaled(r.right, m_templateBaseUnits.cx, units.cx);
        const LONG bottom = Rescaled(r.bottom, m_templateBaseUnits.cy, units.cy);
        SetWindowPos(placed.control, nullptr, left, top, right - left, bottom - top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }
    return units;
}

}  // namespace rendalix::app_win32
