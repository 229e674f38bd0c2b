/*
 * Lets the normal list painting finish, then draws a focus frame over it if the list has focus but
 * no current line. The focus handlers request a repaint so that the frame comes and goes with the
 * focus.
 */
#include "app/list_box.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

namespace rendalix::app {

ListBox::ListBox(QWidget* parent) : QListWidget(parent) {}

void ListBox::paintEvent(QPaintEvent* event) {
    QListWidget::paintEvent(event);
    if (!hasFocus() || currentIndex().isValid()) return;
    QPainter painter(viewport());
    QStyleOptionFocusRect option;
    // initFrom also sets the rectangle to the whole widget, so the line's rectangle has to be
    // assigned after it.
    option.initFrom(this);
    option.rect = FirstLineRect();
    option.backgroundColor = palette().color(QPalette::Base);
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
}

void ListBox::focusInEvent(QFocusEvent* event) {
    QListWidget::focusInEvent(event);
    viewport()->update();
}

void ListBox::focusOutEvent(QFocusEvent* event) {
    QListWidget::focusOutEvent(event);
    viewport()->update();
}

QRect ListBox::FirstLineRect() const {
    // An existing first line gives its real place, which moves with scrolling; an empty list gets
    // a strip one text line high, plus two pixels.
    if (count() > 0) return visualItemRect(item(0));
    const int height = fontMetrics().height() + 2;
    return {0, 0, viewport()->width(), height};
}

}  // namespace rendalix::app
