#pragma once
// Converts dialog units into pixels. The dialog font's base units are 6 x 13
// pixels at 96 dpi: 4 horizontal dialog units make one base width and 8
// vertical ones one base height. Each figure is converted on its own and
// rounded to the nearest pixel, halves away from zero.
#include <QRect>
#include <QSize>

class QWidget;

namespace rendalix::app {

class DialogUnits {
  public:
    // scale: logical dots per inch / 96.
    explicit DialogUnits(double scale = 1.0) : m_scale(scale) {}

    int X(int units) const;
    int Y(int units) const;
    QSize Size(int width, int height) const { return {X(width), Y(height)}; }
    QRect Rect(int x, int y, int width, int height) const {
        return {X(x), Y(y), X(width), Y(height)};
    }
    // A figure given in pixels at 96 dpi, scaled like the dialog units.
    int Pixels(int pixels) const;
    double Scale() const { return m_scale; }

  private:
    double m_scale;
};

// The dialog units of a widget's screen.
DialogUnits DialogUnitsFor(const QWidget& widget);

}  // namespace rendalix::app
