#include "app/path_field.h"

namespace rendalix::app {

PathField::PathField(QWidget* parent) : QLineEdit(parent) {
    setReadOnly(true);
    connect(this, &QLineEdit::textChanged, this, &PathField::ShowFromStart);
}

void PathField::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    // Tabbing in selects the whole path with the cursor at its end, which
    // would scroll the start out of sight; the same selection is made from
    // the end back to the start instead.
    if (hasSelectedText() && selectedText() == text()) {
        setSelection(static_cast<int>(text().size()), -static_cast<int>(text().size()));
    }
}

void PathField::ShowFromStart(const QString& path) {
    setCursorPosition(0);
    setToolTip(path);
}

}  // namespace rendalix::app
