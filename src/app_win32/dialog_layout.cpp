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

RECT ToWin(const front_end::LayoutRect& rect) {
    return RECT{rect.left, rect.top, rect.left + std::max(rect.width, 0),
                rect.top + std::max(rect.height, 0)};
}

}  // namespace

LayoutScale LayoutScaleOfBaseUnits(int baseX, int baseY) {
    if (baseX <= 0 || baseY <= 0) return {};
    return {double(baseX) / kDesignBaseX, double(baseY) / kDesignBaseY};
}

LogAndButtonRects ComputeLogAndButtonRects(SIZE client, SIZE button, LayoutScale scale) {
    const front_end::LogAndButtonLayout placed =
        front_end::PlaceLogAndButton(ToLayout(client), ToLayout(button), ToLayout(scale));
    return {ToWin(placed.button), ToWin(placed.log)};
}

SIZE MinimumWindowSize(LayoutScale scale) {
    return ToWin(front_end::MinimumWindowSize(ToLayout(scale)));
}

void CorrectSizingRect(RECT& proposed, LayoutScale scale) {
    const front_end::LayoutSize corrected =
        front_end::SizeAtLeastMinimum({static_cast<int>(proposed.right - proposed.left),
                                       static_cast<int>(proposed.bottom - proposed.top)},
                                      ToLayout(scale));
    proposed.right = proposed.left + corrected.width;
    proposed.bottom = proposed.top + corrected.height;
}

SIZE LayoutClientSize(SIZE client, SIZE minimumClient) {
    return ToWin(front_end::LayoutClientSize(ToLayout(client), ToLayout(minimumClient)));
}

SIZE MinimumClientSize(SIZE frameExtent, SIZE openingClient, LayoutScale scale) {
    return ToWin(front_end::MinimumClientSize(ToLayout(frameExtent), ToLayout(openingClient),
                                              ToLayout(scale)));
}

}  // namespace rendalix::app_win32
