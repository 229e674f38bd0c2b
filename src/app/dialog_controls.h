#pragma once
// Creates the controls of a dialog template as direct children of the
// dialog, placed absolutely. A control with an id is named by its id in
// decimal, so that `FindControl` finds it.
#include <QRect>
#include <QString>

class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QWidget;

namespace rendalix::app {

QString ControlName(int id);
QWidget* FindControl(const QWidget& dialog, int id);

QPushButton* AddPushButton(QWidget& dialog, int id, const QString& text, const QRect& rect);
// A left-aligned static text; `name` lets tests and the font check find it.
QLabel* AddStaticText(QWidget& dialog, const QString& name, const QString& text, const QRect& rect,
                      bool wordWrap = false);
// A bordered one-line edit that shows a path the user can't change, drawn
// as read-only, from the path's start, with the whole path as its tooltip.
QLineEdit* AddReadOnlyEdit(QWidget& dialog, int id, const QRect& rect);
// A bordered, unsorted list with one selectable line at a time, which shows
// keyboard focus even when empty.
QListWidget* AddListBox(QWidget& dialog, int id, const QRect& rect);
// A bordered, read-only multi-line text with both scroll bars and no
// wrapping, drawn as read-only.
QPlainTextEdit* AddReadOnlyLog(QWidget& dialog, int id, const QRect& rect);

}  // namespace rendalix::app
