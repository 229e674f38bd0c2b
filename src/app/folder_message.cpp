#include "app/folder_message.h"

#include <QMessageBox>

namespace rendalix::app {

QString FolderMessageText(const QString& problem, const QString& folder) {
    return problem + QLatin1Char('\n') + folder;
}

void ShowFolderMessage(QWidget& owner, const QString& problem, const QString& folder) {
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Rendalix"),
                    FolderMessageText(problem, folder), QMessageBox::Ok, &owner);
    box.setTextFormat(Qt::PlainText);
    box.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    box.exec();
}

}  // namespace rendalix::app
