#pragma once
// The main dialog's font and controls at the dpi of its monitor and within
// its work area. The program is aware of each monitor's dpi, so when the
// window moves to another one (WM_DPICHANGED) it draws itself anew at that
// dpi instead of letting Windows stretch its picture; and where the template
// is larger than the work area in the dpi's font, the font is made smaller
// until it fits. Every control is put where the template puts it in the
// dialog units of the font chosen, so a smaller font shrinks the whole
// dialog alike and every control stays whole.
#include <windows.h>

#include <vector>

namespace rendalix::app_win32 {

// The dpi the window is drawn at: its monitor's where Windows says so,
// otherwise the system's.
UINT WindowDpi(HWND window);

// The pixels of 4 horizontal and 8 vertical dialog units of a dialog in
// that font, as Windows computes them for dialog templates.
SIZE DialogBaseUnitsOf(HFONT font);

// The size of a dialog template resource, in dialog units; 0 x 0 when
// there is no such resource.
SIZE DialogTemplateSize(HINSTANCE instance, int id);

class DialogRescaler {
  public:
    DialogRescaler() = default;
    ~DialogRescaler();
    DialogRescaler(const DialogRescaler&) = delete;
    DialogRescaler& operator=(const DialogRescaler&) = delete;

    // Notes the dialog's font, its dpi, the client area of its template
    // (`templateSize`, in dialog units) and where its controls are, as
    // Windows made them from the template. The window itself may be smaller
    // than its template: Windows makes no window larger than the screen.
    void Attach(HWND dialog, SIZE templateSize);

    // Makes the dialog's font again at `dpi`, or smaller where the
    // template's client area in that font would not fit into `room`: the
    // largest font in which it fits, but never smaller than the template's
    // font at 96 dpi. Gives the font to every control and moves the controls
    // to the template's places in its dialog units. Changes nothing when the
    // font chosen is the one the dialog has.
    void Rescale(UINT dpi, SIZE room);

    // The base units of the dialog's font (see DialogBaseUnitsOf).
    SIZE BaseUnits() const { return m_baseUnits; }
    // The template's client area in the dialog's font.
    SIZE ClientSize() const { return ClientSizeIn(m_baseUnits); }

  private:
    SIZE ClientSizeIn(SIZE baseUnits) const;
    // The font height (lfHeight) in which the template fits into `room`.
    LONG FittingFontHeight(UINT dpi, SIZE room) const;
    SIZE BaseUnitsAt(LONG fontHeight) const;
    HFONT TemplateFontAt(LONG fontHeight) const;
    void MoveControls(SIZE baseUnits);

    struct Placed {
        HWND control;
        RECT rect;  // in the dialog's client coordinates, at the template's font
    };
    HWND m_dialog = nullptr;
    LOGFONTW m_templateFont{};
    UINT m_templateDpi = 96;
    SIZE m_templateBaseUnits{4, 8};
    SIZE m_templateClient{0, 0};
    LONG m_fontHeight = 0;
    SIZE m_baseUnits{4, 8};
    std::vector<Placed> m_controls;
    HFONT m_ownFont = nullptr;  // the font made for another dpi, once there is one
};

}  // namespace rendalix::app_win32
