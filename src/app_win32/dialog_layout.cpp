/*
 * Converts Win32 sizes and rectangles to the shared front_end layout types and back, leaving the
 * placement to that code; the window's opening size and drag limit are computed here directly.
 */
#include "app_win32/dialog_layout.h"

#include <algorithm>

#include "front_end/dialog_layout.h"

namespace rendalix::app_win32 {

namespace {

constexpr int kDesignBaseX = 6;
constexpr int kDesignBaseY = 13;

front_end::LayoutScale ToLayout(LayoutScale scale) {
    return {scale.x, scale.y};
}

front_end::LayoutSize ToLayout(SIZE size) {
    return {static_cast<int>(size.cx), static_cast<int>(size.cy)};
}

SIZE ToWin(front_end::LayoutSize size) {
    return {size.width, size.height};
}

// RECT holds edges, not extents: a negative width or height counts as 0, so right never falls
// before left.
RECT ToWin(const front_end::LayoutRect& rect) {
    return RECT{rect.left, rect.top, rect.left + std::max(rect.width, 0),
                rect.top + std::max(rect.height, 0)};
}

}  // namespace

LayoutScale LayoutScaleOfBaseUnits(int baseX, int baseY) {
    // Base units of zero or less give the default scale of 1; 12 x 26 gives 2.0 on both axes.
    if (baseX <= 0 || baseY <= 0) return {};
    return {double(baseX) / kDesignBaseX, double(baseY) / kDesignBaseY};
}

LogAndButtonRects ComputeLogAndButtonRects(SIZE client, SIZE button, LayoutScale scale) {
    const front_end::LogAndButtonLayout placed =
        front_end::PlaceLogAndButton(ToLayout(client), ToLayout(button), ToLayout(scale));
    return {ToWin(placed.button), ToWin(placed.log)};
}

SIZE FittedWindowSize(SIZE designedClient, SIZE frameExtent, SIZE workArea) {
    return {std::min(designedClient.cx + frameExtent.cx, workArea.cx),
            std::min(designedClient.cy + frameExtent.cy, workArea.cy)};
}

void CorrectSizingRect(RECT& proposed, SIZE minimumWindow) {
    // Left and top stay put: left 100, right 250 and a minimum width of 300 give right 400.
    proposed.right = std::max(proposed.right, proposed.left + minimumWindow.cx);
    proposed.bottom = std::max(proposed.bottom, proposed.top + minimumWindow.cy);
}

SIZE LayoutClientSize(SIZE client, SIZE minimumClient) {
    return ToWin(front_end::LayoutClientSize(ToLayout(client), ToLayout(minimumClient)));
}

}  // namespace rendalix::app_win32
