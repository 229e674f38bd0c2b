#pragma once
// Where the CONVERT! button and the conversion log go when the main dialog
// changes size, and how small the window may become. The figures are pixels
// of the dialog font the window was designed with (8 point at 96 dpi, whose
// dialog base units are 6 x 13); `LayoutScale` carries them over to the font
// the dialog really has, so that the layout stays in step with the controls
// that Windows placed from dialog units.
#include <windows.h>

namespace rendalix::app_win32 {

struct LayoutScale {
    double x = 1.0;
    double y = 1.0;
};

// The scale of a dialog whose base units (the pixels of 4 horizontal and 8
// vertical dialog units) are baseX and baseY.
LayoutScale LayoutScaleOfBaseUnits(int baseX, int baseY);

struct LogAndButtonRects {
    RECT button;
    RECT log;
};

// The button keeps its size and a margin of 13 to the right and bottom
// edges of the client area; the log keeps its top left corner at 11,255,
// ends 13 before the right edge and 13 above the button.
LogAndButtonRects ComputeLogAndButtonRects(SIZE client, SIZE button, LayoutScale scale);

// The window the dialog opens with: the client area its template gives,
// with the window's real frame (`frameExtent`: window size less client
// size), made smaller where the work area of its monitor is smaller. It is
// also the smallest window the frame can be dragged to, so a drag never
// makes the window grow.
SIZE FittedWindowSize(SIZE designedClient, SIZE frameExtent, SIZE workArea);

// A window rectangle proposed while the frame is dragged, corrected to the
// minimum: one too low gets its bottom edge pushed down, one too narrow its
// right edge pushed out, whichever side is dragged.
void CorrectSizingRect(RECT& proposed, SIZE minimumWindow);

// The client size the button and the log are placed for: never below
// `minimumClient`. A window made smaller than the minimum without dragging
// (by a program) cuts off its lower right part instead of letting CONVERT!
// slide over the controls above it.
SIZE LayoutClientSize(SIZE client, SIZE minimumClient);

}  // namespace rendalix::app_win32
