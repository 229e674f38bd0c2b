/*
 * Measures a dialog in the font its template gave it, then makes that font again at another dpi
 * and moves the controls to match. Attach has to come first: it records the font, base units,
 * client area and control rectangles, and until then Rescale does nothing. Rescale tries font
 * heights through temporary fonts, hands the chosen font to the controls and places them.
 * Positions are computed from the recorded template values, not the current ones, so repeated dpi
 * changes add up no rounding errors.
 */
#include "app_win32/dpi_scaling.h"

#include <cstdlib>
#include <cstring>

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
    // MulDiv rounds to the nearest pixel: 10 pixels going from base unit 6 to 7 give 11.67, so 12.
    return MulDiv(pixels, to, from);
}

}  // namespace

UINT WindowDpi(HWND window) {
    // Looked up at run time, because a direct import would keep the program from starting on a
    // Windows without this function.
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
    // The font has to leave the device context before callers such as BaseUnitsAt delete it.
    SelectObject(dc, before);
    ReleaseDC(nullptr, dc);
    // The mean width of the 52 letters, rounded to the nearest pixel: a width of 338 gives 13,
    // then (13 + 1) / 2 = 7 for a mean of 6.5.
    return {(letters.cx / 26 + 1) / 2, metrics.tmHeight};
}

SIZE DialogTemplateSize(HINSTANCE instance, int id) {
    HRSRC found = FindResourceW(instance, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(5));  // RT_DIALOG
    HGLOBAL loaded = found != nullptr ? LoadResource(instance, found) : nullptr;
    const auto* bytes =
        static_cast<const BYTE*>(loaded != nullptr ? LockResource(loaded) : nullptr);
    if (bytes == nullptr || SizeofResource(instance, found) < sizeof(DLGTEMPLATE)) return {0, 0};
    // DLGTEMPLATEEX begins with its version 1 and 0xFFFF; its size follows
    // its help id, styles, item count and position.
    WORD words[2];
    std::memcpy(words, bytes, sizeof words);
    short size[2];
    if (words[0] == 1 && words[1] == 0xFFFF) {
        std::memcpy(size, bytes + 22, sizeof size);
    } else {
        // The older DLGTEMPLATE has two 4-byte styles, then a 2-byte item count, x and y, which
        // puts its width at byte 14.
        std::memcpy(size, bytes + 14, sizeof size);
    }
    return {size[0], size[1]};
}

DialogRescaler::~DialogRescaler() {
    if (m_ownFont != nullptr) DeleteObject(m_ownFont);
}

void DialogRescaler::Attach(HWND dialog, SIZE templateSize) {
    m_dialog = dialog;
    m_templateDpi = WindowDpi(dialog);
    auto font = reinterpret_cast<HFONT>(SendMessageW(dialog, WM_GETFONT, 0, 0));
    if (font == nullptr) font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    GetObjectW(font, sizeof m_templateFont, &m_templateFont);
    m_fontHeight = m_templateFont.lfHeight;
    RECT units{0, 0, 4, 8};
    // Mapping 4 by 8 dialog units gives the base units themselves in pixels, just as Windows used
    // them for this dialog.
    MapDialogRect(dialog, &units);
    m_templateBaseUnits = {units.right, units.bottom};
    m_baseUnits = m_templateBaseUnits;
    RECT client{0, 0, templateSize.cx, templateSize.cy};
    if (templateSize.cx > 0 && templateSize.cy > 0) {
        MapDialogRect(dialog, &client);
    } else {
        GetClientRect(dialog, &client);
    }
    m_templateClient = {client.right, client.bottom};
    m_controls.clear();
    for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT)) {
        RECT rect{};
        GetWindowRect(child, &rect);
        // Treats the rectangle as two points, turning screen coordinates into the client
        // coordinates that SetWindowPos takes for a child.
        MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rect), 2);
        m_controls.push_back({child, rect});
    }
}

void DialogRescaler::Rescale(UINT dpi, SIZE room) {
    if (m_dialog == nullptr || dpi == 0) return;
    const LONG height = FittingFontHeight(dpi, room);
    if (height == m_fontHeight) return;
    HFONT font = TemplateFontAt(height);
    if (font == nullptr) return;
    SendMessageW(m_dialog, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    EnumChildWindows(m_dialog, SetFontOfChild, reinterpret_cast<LPARAM>(font));
    // The old font goes only now that the dialog and its controls have the new one. The template's
    // font is never in m_ownFont, so it isn't deleted here.
    if (m_ownFont != nullptr) DeleteObject(m_ownFont);
    m_ownFont = font;
    m_fontHeight = height;
    MoveControls(BaseUnitsAt(height));
}

SIZE DialogRescaler::ClientSizeIn(SIZE baseUnits) const {
    return {Rescaled(m_templateClient.cx, m_templateBaseUnits.cx, baseUnits.cx),
            Rescaled(m_templateClient.cy, m_templateBaseUnits.cy, baseUnits.cy)};
}

// Heights are negative for a character height and positive for a cell
// height; either way a smaller font is one nearer to zero.
LONG DialogRescaler::FittingFontHeight(UINT dpi, SIZE room) const {
    const int templateDpi = static_cast<int>(m_templateDpi);
    const LONG smallest = MulDiv(m_templateFont.lfHeight, 96, templateDpi);
    LONG height = MulDiv(m_templateFont.lfHeight, static_cast<int>(dpi), templateDpi);
    // Steps one unit at a time towards the 96 dpi height. With a height of -12 from a 96 dpi
    // template, 144 dpi starts at -18 and may go through -17 down to -12, where it stops even if
    // the client area still doesn't fit. At 96 dpi or below the loop doesn't run.
    while (std::abs(height) > std::abs(smallest)) {
        const SIZE client = ClientSizeIn(BaseUnitsAt(height));
        if (client.cx <= room.cx && client.cy <= room.cy) break;
        height += height < 0 ? 1 : -1;
    }
    return height;
}

// Back in the template's font the controls go back exactly where they were.
SIZE DialogRescaler::BaseUnitsAt(LONG fontHeight) const {
    if (fontHeight == m_templateFont.lfHeight) return m_templateBaseUnits;
    HFONT font = TemplateFontAt(fontHeight);
    if (font == nullptr) return m_baseUnits;
    const SIZE units = DialogBaseUnitsOf(font);
    DeleteObject(font);
    return units;
}

// The caller owns the returned font and must delete it; null means that it could not be made.
HFONT DialogRescaler::TemplateFontAt(LONG fontHeight) const {
    LOGFONTW font = m_templateFont;
    font.lfHeight = fontHeight;
    return CreateFontIndirectW(&font);
}

void DialogRescaler::MoveControls(SIZE units) {
    m_baseUnits = units;
    for (const Placed& placed : m_controls) {
        const RECT& r = placed.rect;
        // Each edge is scaled by itself and the size taken from the difference, so controls that
        // share an edge still do. From base unit 6 to 7, edges 10 and 20 become 12 and 23, a width
        // of 11.
        const LONG left = Rescaled(r.left, m_templateBaseUnits.cx, units.cx);
        const LONG top = Rescaled(r.top, m_templateBaseUnits.cy, units.cy);
        const LONG right = Rescaled(r.right, m_templateBaseUnits.cx, units.cx);
        const LONG bottom = Rescaled(r.bottom, m_templateBaseUnits.cy, units.cy);
        SetWindowPos(placed.control, nullptr, left, top, right - left, bottom - top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

}  // namespace rendalix::app_win32
