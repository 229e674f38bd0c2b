#include "app/folder_message.h"

#include <QMessageBox>

#include "app/qt_text.h"
#include "front_end/folder_message.h"

namespace rendalix::app {

void ShowFolderMessage(QWidget& owner, const front_end::FolderMessage& message) {
    QMessageBox box(QMessageBox::Warning, ToQString(front_end::kMessageTitle),
                    ToQString(message.Text()), QMessageBox::Ok, &owner);
    box.setTextFormat(Qt::PlainText);
    box.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // A window of its own inherits no font: the box takes the dialog's.
    box.setFont(owner.font());
    box.exec();
}

}  // namespace rendalix::app
