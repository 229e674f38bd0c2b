#pragma once
// The main dialog on a monitor of another dpi: the program is aware of each
// monitor's dpi, so when the window moves to another one (WM_DPICHANGED) it
// draws itself anew at that dpi instead of letting Windows stretch its
// picture. The dialog font is made again at the new dpi and every control
// is put where the template puts it in the dialog units of that font.
#include <windows.h>

#include <vector>

namespace rendalix::app_win32 {

// The dpi the window is drawn at: its monitor's where Windows says so,
// otherwise the system's.
UINT WindowDpi(HWND window);

// The pixels of 4 horizontal and 8 vertical dialog units of a dialog in
// that font, as Windows computes them for dialog templates.
SIZE DialogBaseUnitsOf(HFONT font);

class DialogRescaler {
  public:
    DialogRescaler() = default;
    ~DialogRescaler();
    DialogRescaler(const DialogRescaler&) = delete;
    DialogRescaler& operator=(const DialogRescaler&) = delete;

    // Notes the dialog's font, its dpi and where its controls are, as
    // Windows placed them from the template.
    void Attach(HWND dialog);

    // Makes the dialog's font again at `dpi`, gives it to every control and
    // moves the controls to the template's places in the new font's dialog
    // units. Returns the new base units (see DialogBaseUnitsOf).
    SIZE Rescale(UINT dpi);

    SIZE BaseUnits() const { return m_baseUnits; }

  private:
    struct Placed {
        HWND control;
        RECT rect;  // in the dialog's client coordinates, at the template's font
    };
    HWND m_dialog = nullptr;
    LOGFONTW m_templateFont{};
    UINT m_templateDpi = 96;
    SIZE m_templateBaseUnits{4, 8};
    SIZE m_baseUnits{4, 8};
    std::vector<Placed> m_controls;
    HFONT m_ownFont = nullptr;  // the font made for another dpi, once there is one
};

}  // namespace rendalix::app_win32
