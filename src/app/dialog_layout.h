#pragma once
// Where the CONVERT! button and the conversion log go when the main dialog
// changes size, and how small the window may become. Figures are pixels at
// 96 dpi; `scale` (logical dpi / 96) scales them for other screens.
#include <QRect>
#include <QSize>

namespace rendalix::app {

struct LogAndButtonRects {
    QRect button;
    QRect log;
};

// The button keeps its size and a margin of 13 to the right and bottom
// edges of the client area; the log keeps its top left corner at 11,255,
// ends 13 before the right edge and 13 above the button.
LogAndButtonRects ComputeLogAndButtonRects(QSize client, QSize button, double scale = 1.0);

// The smallest window, frame included.
QSize MinimumWindowSize(double scale = 1.0);

// A proposed window rectangle (frame included) corrected to the minimum
// window size: a rectangle too low gets its bottom edge pushed down, one
// too narrow its right edge pushed out; the top left corner stays.
QRect CorrectSizingRect(const QRect& proposed, double scale = 1.0);

// The smallest client area: the minimum window size less the frame, but
// never more than the size the dialog opens with. Frames thinner than the
// ones the minimum was chosen for would otherwise forbid the opening size.
QSize MinimumClientSize(QSize frameExtent, QSize openingClient, double scale = 1.0);

// The client size the button and the log are placed for: never below the
// minimum client size. Where nothing holds the window at its minimum (no
// window manager), a smaller window cuts off the lower right part instead
// of letting CONVERT! slide over the controls above it.
QSize LayoutClientSize(QSize client, QSize minimumClient);

// The scale the dialog is drawn at on a screen whose fonts ask for
// `dpiScale` and whose available area is `available` (device-independent
// pixels, `devicePixelRatio` device pixels each). It is `dpiScale` unless
// the minimum window would not fit the area; then it is the largest scale
// at which it fits, but never so small that the dialog gets smaller in
// device pixels than it is at 96 dpi.
double FittedDialogScale(double dpiScale, double devicePixelRatio, QSize available);

}  // namespace rendalix::app
