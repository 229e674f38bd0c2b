#include "app/dialog_controls.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

namespace rendalix::app {

QString ControlName(int id) {
    return QString::number(id);
}

QWidget* FindControl(const QWidget& dialog, int id) {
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
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setWordWrap(wordWrap);
    label->setGeometry(rect);
    return label;
}

QLineEdit* AddReadOnlyEdit(QWidget& dialog, int id, const QRect& rect) {
    auto* edit = new QLineEdit(&dialog);
    edit->setObjectName(ControlName(id));
    edit->setReadOnly(true);
    edit->setGeometry(rect);
    return edit;
}

QListWidget* AddListBox(QWidget& dialog, int id, const QRect& rect) {
    auto* list = new QListWidget(&dialog);
    list->setObjectName(ControlName(id));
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
    // The log only grows by appends; an undo history would only cost memory.
    log->setUndoRedoEnabled(false);
    log->setLineWrapMode(QPlainTextEdit::NoWrap);
    log->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    log->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    log->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    log->setFocusPolicy(Qt::StrongFocus);
    log->setTabChangesFocus(true);
    log->setGeometry(rect);
    return log;
}

}  // namespace rendalix::app
