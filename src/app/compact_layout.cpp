#include "app/compact_layout.h"

#include <QGridLayout>
#include <QLayout>
#include <QToolButton>
#include <QWidget>
#include <cmath>
#include <vector>

namespace rendalix::app {

namespace {

// A tool bar row of six icon buttons is what keeps Qt's own file dialog
// wider than a small screen at a large scale: its texts shrink with the
// font, the icons and the room between controls don't.
constexpr double kSteps[] = {0.9, 0.8, 0.7, 0.6, 0.5};

int Scaled(int pixels, double factor) {
    return static_cast<int>(std::lround(pixels * factor));
}

struct LayoutSpacing {
    QLayout* layout;
    QMargins margins;
    int horizontal;
    int vertical;
};

struct ToolButtonSize {
    QToolButton* button;
    QSize icon;
    QSize minimum;
};

// What the window had before any step, so that each step scales the
// original sizes rather than the previous step's rounded ones.
class OriginalSizes {
  public:
    explicit OriginalSizes(const QWidget& window) {
        for (QLayout* layout : window.findChildren<QLayout*>()) {
            const auto* grid = qobject_cast<QGridLayout*>(layout);
            m_layouts.push_back({layout, layout->contentsMargins(),
                                 grid != nullptr ? grid->horizontalSpacing() : layout->spacing(),
                                 grid != nullptr ? grid->verticalSpacing() : layout->spacing()});
        }
        for (QToolButton* button : window.findChildren<QToolButton*>()) {
            m_buttons.push_back({button, button->iconSize(), button->minimumSize()});
        }
    }

    void ApplyScaled(double factor) const {
        for (const LayoutSpacing& original : m_layouts) {
            const QMargins& m = original.margins;
            original.layout->setContentsMargins(Scaled(m.left(), factor), Scaled(m.top(), factor),
                                                Scaled(m.right(), factor),
                                                Scaled(m.bottom(), factor));
            if (auto* grid = qobject_cast<QGridLayout*>(original.layout)) {
                grid->setHorizontalSpacing(Scaled(original.horizontal, factor));
                grid->setVerticalSpacing(Scaled(original.vertical, factor));
            } else {
                original.layout->setSpacing(Scaled(original.horizontal, factor));
            }
        }
        for (const ToolButtonSize& original : m_buttons) {
            original.button->setIconSize(original.icon * factor);
            original.button->setMinimumSize(original.minimum * factor);
        }
    }

  private:
    std::vector<LayoutSpacing> m_layouts;
    std::vector<ToolButtonSize> m_buttons;
};

bool Fits(const QWidget& window, QSize room) {
    const QSize smallest = window.minimumSizeHint().expandedTo(window.minimumSize());
    return smallest.width() <= room.width() && smallest.height() <= room.height();
}

}  // namespace

void CompactLayoutToFit(QWidget& window, QSize room) {
    if (window.layout() == nullptr || Fits(window, room)) return;
    const OriginalSizes original(window);
    for (const double factor : kSteps) {
        original.ApplyScaled(factor);
        window.layout()->activate();
        if (Fits(window, room)) return;
    }
}

}  // namespace rendalix::app
