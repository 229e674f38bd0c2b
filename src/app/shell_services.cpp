#include "app/shell_services.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QUrl>

namespace rendalix::app {

namespace {

std::optional<QString> UnlessEmpty(const QString& path) {
    if (path.isEmpty()) return std::nullopt;
    return path;
}

}  // namespace

std::optional<QString> DesktopShellServices::ChooseFolder(QWidget* owner, const QString& title) {
    return UnlessEmpty(
        QFileDialog::getExistingDirectory(owner, title, QString(), QFileDialog::ShowDirsOnly));
}

std::optional<QString> DesktopShellServices::ChooseFile(QWidget* owner) {
    // No filter: every file is shown.
    return UnlessEmpty(QFileDialog::getOpenFileName(owner));
}

bool DesktopShellServices::OpenFolder(const QString& folder) {
    return QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

}  // namespace rendalix::app
