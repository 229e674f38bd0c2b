/*
 * Computes the dialog's sizes and positions by plain arithmetic, with no state and no widgets. The
 * design's pixel figures go through Scaled, while sizes passed in count as real pixels already.
 * MinimumClientSize gives the floor that LayoutClientSize applies, and its result is the client
 * size meant for PlaceLogAndButton.
 */
#include "front_end/dialog_layout.h"

#include <algorithm>
#include <cmath>

namespace rendalix::front_end {

namespace {

constexpr int kButtonMargin = 13;
constexpr int kLogLeft = 11;
constexpr int kLogTop = 255;
constexpr int kLogRightMargin = 13;
constexpr int kLogToButtonGap = 13;
constexpr int kMinimumWindowWidth = 490;
constexpr int kMinimumWindowHeight = 430;

// Rounds to the nearest pixel, where a bare cast would cut off: 255 at 1.25 is 318.75 and gives
// 319.
int Scaled(int pixels, double scale) {
    return static_cast<int>(std::lround(pixels * scale));
}

}  // namespace

// The button is placed first because the log's height hangs on its top. At scale 1, a 600 x 500
// client and an 80 x 25 button put the button at 507,462 and make the log 576 x 194.
LogAndButtonLayout PlaceLogAndButton(LayoutSize client, LayoutSize button, LayoutScale scale) {
    const int buttonLeft = client.width - Scaled(kButtonMargin, scale.x) - button.width;
    const int buttonTop = client.height - Scaled(kButtonMargin, scale.y) - button.height;
    const int logLeft = Scaled(kLogLeft, scale.x);
    const int logTop = Scaled(kLogTop, scale.y);
    const int logWidth = client.width - logLeft - Scaled(kLogRightMargin, scale.x);
    const int logHeight = buttonTop - Scaled(kLogToButtonGap, scale.y) - logTop;
    return {{buttonLeft, buttonTop, button.width, button.height},
            {logLeft, logTop, std::max(logWidth, 0), std::max(logHeight, 0)}};
}

LayoutSize MinimumWindowSize(LayoutScale scale) {
    return {Scaled(kMinimumWindowWidth, scale.x), Scaled(kMinimumWindowHeight, scale.y)};
}

LayoutSize SizeAtLeastMinimum(LayoutSize proposed, LayoutScale scale) {
    const LayoutSize minimum = MinimumWindowSize(scale);
    return {std::max(proposed.width, minimum.width), std::max(proposed.height, minimum.height)};
}

LayoutSize MinimumClientSize(LayoutSize frameExtent, LayoutSize openingClient, LayoutScale scale) {
    const LayoutSize window = MinimumWindowSize(scale);
    // With a frame of 4 and an opening width of 480, 490 - 4 = 486 is cut to 480.
    return {std::max(std::min(window.width - frameExtent.width, openingClient.width), 0),
            std::max(std::min(window.height - frameExtent.height, openingClient.height), 0)};
}

LayoutSize LayoutClientSize(LayoutSize client, LayoutSize minimumClient) {
    return {std::max(client.width, minimumClient.width),
            std::max(client.height, minimumClient.height)};
}

}  // namespace rendalix::front_end
