/*
 * Turns dialog units and 96 dpi pixel figures into whole pixels, multiplying in floating point and
 * rounding once at the end.
 */
#include "app/dialog_units.h"

#include <QWidget>
#include <cmath>

namespace rendalix::app {

namespace {

constexpr double kBaseWidth = 6.0;
constexpr double kBaseHeight = 13.0;
constexpr double kReferenceDpi = 96.0;

int RoundToPixel(double pixels) {
    return static_cast<int>(std::lround(pixels));
}

}  // namespace

int DialogUnits::X(int units) const {
    // At scale 1, 7 units are 7 * 6 / 4 = 10.5, which becomes 11 pixels.
    return RoundToPixel(units * kBaseWidth * m_scale / 4.0);
}

int DialogUnits::Y(int units) const {
    return RoundToPixel(units * kBaseHeight * m_scale / 8.0);
}

int DialogUnits::Pixels(int pixels) const {
    return RoundToPixel(pixels * m_scale);
}

DialogUnits DialogUnitsFor(const QWidget& widget) {
    // The horizontal dpi alone sets the scale for both directions.
    return DialogUnits(widget.logicalDpiX() / kReferenceDpi);
}

}  // namespace rendalix::app
