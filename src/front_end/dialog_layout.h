#pragma once
// Where the CONVERT! button and the conversion log go when the main dialog
// changes size, and how small the window may become, in plain pixels. Each
// front end carries the results over to its own rectangles. The figures are
// pixels of the dialog font the window was designed with (8 point at 96
// dpi); `LayoutScale` carries them over to the font and screen at hand.
namespace rendalix::front_end {

struct LayoutScale {
    double x = 1.0;
    double y = 1.0;
};

struct LayoutSize {
    int width = 0;
    int height = 0;
};

struct LayoutRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

struct LogAndButtonLayout {
    LayoutRect button;
    LayoutRect log;
};

// The button keeps its size and a margin of 13 to the right and bottom
// edges of the client area; the log keeps its top left corner at 11,255,
// ends 13 before the right edge and 13 above the button (never a negative
// size).
LogAndButtonLayout PlaceLogAndButton(LayoutSize client, LayoutSize button, LayoutScale scale);

// The smallest window, frame included: 490 x 430.
LayoutSize MinimumWindowSize(LayoutScale scale);

// A window size proposed while the frame is dragged, grown to the minimum
// where it falls short of it.
LayoutSize SizeAtLeastMinimum(LayoutSize proposed, LayoutScale scale);

// The smallest client area: the minimum window less the frame, but never
// more than the client area the dialog opens with (frames thinner than the
// ones the minimum was chosen for would otherwise forbid the opening size).
LayoutSize MinimumClientSize(LayoutSize frameExtent, LayoutSize openingClient, LayoutScale scale);

// The client size the button and the log are placed for: never below
// `minimumClient`. A window made smaller than the minimum without dragging
// cuts off its lower right part instead of letting CONVERT! slide over the
// controls above it.
LayoutSize LayoutClientSize(LayoutSize client, LayoutSize minimumClient);

}  // namespace rendalix::front_end
