/*
 * Translates between Qt's sizes and rectangles and the plain structs of the front_end layout
 * functions, which do the arithmetic for placement and minimum sizes. One scale factor is used for
 * both directions throughout. Only FittedDialogScale computes something itself, starting from the
 * minimum window at scale 1.
 */
#include "app/dialog_layout.h"

#include <algorithm>

#include "front_end/dialog_layout.h"

namespace rendalix::app {

namespace {

front_end::LayoutScale Uniform(double scale) {
    return {scale, scale};
}

front_end::LayoutSize ToLayout(QSize size) {
    return {size.width(), size.height()};
}

QSize ToQt(front_end::LayoutSize size) {
    return {size.width, size.height};
}

QRect ToQt(const front_end::LayoutRect& rect) {
    return {rect.left, rect.top, rect.width, rect.height};
}

}  // namespace

LogAndButtonRects ComputeLogAndButtonRects(QSize client, QSize button, double scale) {
    const front_end::LogAndButtonLayout placed =
        front_end::PlaceLogAndButton(ToLayout(client), ToLayout(button), Uniform(scale));
    return {ToQt(placed.button), ToQt(placed.log)};
}

QSize MinimumWindowSize(double scale) {
    return ToQt(front_end::MinimumWindowSize(Uniform(scale)));
}

QRect CorrectSizingRect(const QRect& proposed, double scale) {
    QRect corrected = proposed;
    // QRect::setSize keeps the top left corner and moves the right and bottom edges.
    corrected.setSize(
        ToQt(front_end::SizeAtLeastMinimum(ToLayout(proposed.size()), Uniform(scale))));
    return corrected;
}

QSize MinimumClientSize(QSize frameExtent, QSize openingClient, double scale) {
    return ToQt(front_end::MinimumClientSize(ToLayout(frameExtent), ToLayout(openingClient),
                                             Uniform(scale)));
}

QSize LayoutClientSize(QSize client, QSize minimumClient) {
    return ToQt(front_end::LayoutClientSize(ToLayout(client), ToLayout(minimumClient)));
}

double FittedDialogScale(double dpiScale, double devicePixelRatio, QSize available) {
    const QSize minimum = MinimumWindowSize();
    // The casts avoid integer division. The tighter direction decides, and an empty available area
    // gives 0, which the floor below then replaces.
    const double fitting = std::min(double(available.width()) / minimum.width(),
                                    double(available.height()) / minimum.height());
    // Ratios below 1 count as 1, and the floor never exceeds dpiScale. With dpiScale 2 and ratio 1
    // the floor is 1: a fitting scale of 1.5 is used as it is, while 0.8 becomes 1. With ratio 2
    // the floor is 0.5 and 0.8 stands.
    const double floor = std::min(dpiScale, 1.0 / std::max(devicePixelRatio, 1.0));
    return std::max(std::min(dpiScale, fitting), floor);
}

}  // namespace rendalix::app
