/*
 * Creates and configures the widgets that the dialogs place by hand. Each new control gets the
 * dialog as its parent, which owns and deletes it, so the returned pointers are for use and not
 * for keeping alive. Controls with an id get their object name from ControlName, and FindControl
 * later searches by that same name, so both must keep using one format.
 */
#include "app/dialog_controls.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

#include "app/list_box.h"
#include "app/path_field.h"

namespace rendalix::app {

QString ControlName(int id) {
    return QString::number(id);
}

QWidget* FindControl(const QWidget& dialog, int id) {
    // Direct children only, so the inner widgets of lists and text views are not searched. The
    // result is null when no child has the id.
    return dialog.findChild<QWidget*>(ControlName(id), Qt::FindDirectChildrenOnly);
}

QPushButton* AddPushButton(QWidget& dialog, int id, const QString& text, const QRect& rect) {
    auto* button = new QPushButton(text, &dialog);
    button->setObjectName(ControlName(id));
    button->setGeometry(rect);
    return button;
}

QLabel* AddStaticText(QWidget& dialog, const QString& name, const QString& text, const QRect& rect,
                      bool wordWrap) {
    auto* label = new QLabel(text, &dialog);
    label->setObjectName(name);
    // Without this QLabel guesses the format, and a text that looks like markup would be rendered
    // instead of shown as written.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setWordWrap(wordWrap);
    label->setGeometry(rect);
    return label;
}

namespace {

// Read-only text is drawn on the window's colour, not on the white of text
// the user can type into.
void LookReadOnly(QWidget& control) {
    // Works on a copy of the palette, and takes the window colour of each group separately so that
    // the inactive and disabled looks stay consistent. Other colour roles are unchanged.
    QPalette palette = control.palette();
    for (const QPalette::ColorGroup group :
         {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::Base, palette.color(group, QPalette::Window));
    }
    control.setPalette(palette);
}

}  // namespace

QLineEdit* AddReadOnlyEdit(QWidget& dialog, int id, const QRect& rect) {
    auto* edit = new PathField(&dialog);
    edit->setObjectName(ControlName(id));
    LookReadOnly(*edit);
    edit->setGeometry(rect);
    return edit;
}

QListWidget* AddListBox(QWidget& dialog, int id, const QRect& rect) {
    auto* list = new ListBox(&dialog);
    list->setObjectName(ControlName(id));
    // Lines stay in the order they were added, so a row number is also the line's index for the
    // code that removes lines by index.
    list->setSortingEnabled(false);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    list->setGeometry(rect);
    return list;
}

QPlainTextEdit* AddReadOnlyLog(QWidget& dialog, int id, const QRect& rect) {
    auto* log = new QPlainTextEdit(&dialog);
    log->setObjectName(ControlName(id));
    log->setReadOnly(true);
    LookReadOnly(*log);
    // The log only grows by appends; an undo history would only cost memory.
    log->setUndoRedoEnabled(false);
    log->setLineWrapMode(QPlainTextEdit::NoWrap);
    log->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    log->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Comes after setReadOnly, which sets interaction flags of its own and would replace these,
    // losing selection by keyboard.
    log->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    log->setFocusPolicy(Qt::StrongFocus);
    // Tab leaves the log, so keyboard users are not caught in it.
    log->setTabChangesFocus(true);
    log->setGeometry(rect);
    return log;
}

}  // namespace rendalix::app
