#include "app_win32/dialog_layout.h"

#include <algorithm>
#include <cmath>

namespace rendalix::app_win32 {

namespace {

constexpr int kDesignBaseX = 6;
constexpr int kDesignBaseY = 13;
constexpr int kButtonMargin = 13;
constexpr int kLogLeft = 11;
constexpr int kLogTop = 255;
constexpr int kLogRightMargin = 13;
constexpr int kLogToButtonGap = 13;
constexpr int kMinimumWindowWidth = 490;
constexpr int kMinimumWindowHeight = 430;

int Scaled(int pixels, double scale) {
    return static_cast<int>(std::lround(pixels * scale));
}

RECT RectAt(int left, int top, int width, int height) {
    return RECT{left, top, left + std::max(width, 0), top + std::max(height, 0)};
}

}  // namespace

LayoutScale LayoutScaleOfBaseUnits(int baseX, int baseY) {
    if (baseX <= 0 || baseY <= 0) return {};
    return {double(baseX) / kDesignBaseX, double(baseY) / kDesignBaseY};
}

LogAndButtonRects ComputeLogAndButtonRects(SIZE client, SIZE button, LayoutScale scale) {
    const int buttonLeft = client.cx - Scaled(kButtonMargin, scale.x) - button.cx;
    const int buttonTop = client.cy - Scaled(kButtonMargin, scale.y) - button.cy;
    const int logLeft = Scaled(kLogLeft, scale.x);
    const int logTop = Scaled(kLogTop, scale.y);
    const int logWidth = client.cx - logLeft - Scaled(kLogRightMargin, scale.x);
    const int logHeight = buttonTop - Scaled(kLogToButtonGap, scale.y) - logTop;
    return {RectAt(buttonLeft, buttonTop, button.cx, button.cy),
            RectAt(logLeft, logTop, logWidth, logHeight)};
}

SIZE MinimumWindowSize(LayoutScale scale) {
    return {Scaled(kMinimumWindowWidth, scale.x), Scaled(kMinimumWindowHeight, scale.y)};
}

void CorrectSizingRect(RECT& proposed, LayoutScale scale) {
    const SIZE minimum = MinimumWindowSize(scale);
    if (proposed.bottom - proposed.top < minimum.cy) proposed.bottom = proposed.top + minimum.cy;
    if (proposed.right - proposed.left < minimum.cx) proposed.right = proposed.left + minimum.cx;
}

SIZE LayoutClientSize(SIZE client, SIZE minimumClient) {
    return {std::max(client.cx, minimumClient.cx), std::max(client.cy, minimumClient.cy)};
}

SIZE MinimumClientSize(SIZE frameExtent, SIZE openingClient, LayoutScale scale) {
    const SIZE window = MinimumWindowSize(scale);
    return {std::clamp(window.cx - frameExtent.cx, 0L, openingClient.cx),
            std::clamp(window.cy - frameExtent.cy, 0L, openingClient.cy)};
}

}  // namespace rendalix::app_win32
