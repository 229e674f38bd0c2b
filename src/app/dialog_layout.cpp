#include "app/dialog_layout.h"

#include <algorithm>
#include <cmath>

namespace rendalix::app {

namespace {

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

}  // namespace

LogAndButtonRects ComputeLogAndButtonRects(QSize client, QSize button, double scale) {
    const int buttonLeft = client.width() - Scaled(kButtonMargin, scale) - button.width();
    const int buttonTop = client.height() - Scaled(kButtonMargin, scale) - button.height();
    const int logLeft = Scaled(kLogLeft, scale);
    const int logTop = Scaled(kLogTop, scale);
    const int logWidth = client.width() - logLeft - Scaled(kLogRightMargin, scale);
    const int logHeight = buttonTop - Scaled(kLogToButtonGap, scale) - logTop;
    return {QRect(QPoint(buttonLeft, buttonTop), button),
            QRect(logLeft, logTop, std::max(logWidth, 0), std::max(logHeight, 0))};
}

QSize MinimumWindowSize(double scale) {
    return {Scaled(kMinimumWindowWidth, scale), Scaled(kMinimumWindowHeight, scale)};
}

QRect CorrectSizingRect(const QRect& proposed, double scale) {
    const QSize minimum = MinimumWindowSize(scale);
    QRect corrected = proposed;
    if (corrected.height() < minimum.height()) corrected.setHeight(minimum.height());
    if (corrected.width() < minimum.width()) corrected.setWidth(minimum.width());
    return corrected;
}

QSize MinimumClientSize(QSize frameExtent, QSize openingClient, double scale) {
    const QSize fromFrame = MinimumWindowSize(scale) - frameExtent;
    return fromFrame.boundedTo(openingClient).expandedTo(QSize(0, 0));
}

QSize LayoutClientSize(QSize client, QSize minimumClient) {
    return client.expandedTo(minimumClient);
}

double FittedDialogScale(double dpiScale, double devicePixelRatio, QSize available) {
    const double fitting = std::min(double(available.width()) / kMinimumWindowWidth,
                                    double(available.height()) / kMinimumWindowHeight);
    const double floor = std::min(dpiScale, 1.0 / std::max(devicePixelRatio, 1.0));
    return std::max(std::min(dpiScale, fitting), floor);
}

}  // namespace rendalix::app
