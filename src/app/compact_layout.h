#pragma once
// Makes a window built by someone else (the desktop's folder and file
// dialogs) smaller than its own layout allows, for a screen whose free area
// is smaller than that.
#include <QSize>

class QWidget;

namespace rendalix::app {

// Narrows the window's margins and spacings and its tool buttons, in steps,
// until its smallest size fits `room` or it is half its usual size. The
// texts keep their font: set the one it should have first.
void CompactLayoutToFit(QWidget& window, QSize room);

}  // namespace rendalix::app
