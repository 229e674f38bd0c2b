#include "app/shell_services.h"

#include <unistd.h>

#include <QFileDialog>
#include <QProcess>
#include <QScreen>
#include <utility>

#include "app/compact_layout.h"

namespace rendalix::app {

namespace {

// The desktop's file dialogs open at a size of their own, which at a large
// scale on a small screen puts their buttons out of reach: they get the
// owner's font and are made no larger than the screen's free area, less
// the frame the owner has, their layout made tighter where even their
// smallest size is larger than that.
void FitToOwnersScreen(QFileDialog& dialog, const QWidget* owner) {
    if (owner == nullptr) return;
    dialog.setFont(owner->font());
    const QScreen* screen = owner->screen();
    if (screen == nullptr) return;
    const QSize frame = owner->frameGeometry().size() - owner->size();
    const QSize room = screen->availableGeometry().size() - frame;
    CompactLayoutToFit(dialog, room);
    dialog.resize(dialog.sizeHint().expandedTo(dialog.size()).boundedTo(room));
}

// The one chosen path, or nothing when the dialog was cancelled.
std::optional<QString> ChosenPath(QFileDialog& dialog) {
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty() || chosen.front().isEmpty()) return std::nullopt;
    return chosen.front();
}

}  // namespace

DesktopShellServices::DesktopShellServices(FileBrowserCommand fileBrowser)
    : m_fileBrowser(std::move(fileBrowser)) {}

std::optional<QString> DesktopShellServices::ChooseFolder(QWidget* owner, const QString& title) {
    QFileDialog dialog(owner, title);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    FitToOwnersScreen(dialog, owner);
    return ChosenPath(dialog);
}

std::optional<QString> DesktopShellServices::ChooseFile(QWidget* owner) {
    // No filter: every file is shown.
    QFileDialog dialog(owner);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    FitToOwnersScreen(dialog, owner);
    return ChosenPath(dialog);
}

// xdg-open's exit code is the answer: QDesktopServices::openUrl only says
// that xdg-open started, and a desktop without a file browser makes it exit
// with 3 ("no method available"). Some desktops' xdg-open runs the browser
// itself and ends with it, so the program doesn't wait: the process is let
// go of (a QProcess destroyed while its process runs would end it) and
// deletes itself when it ends, whether or not the dialog is still there.
bool DesktopShellServices::OpenFolder(const QString& folder, std::function<void()> whenItFails) {
    auto* browser = new QProcess;
    browser->setProgram(m_fileBrowser.program);
    browser->setArguments(m_fileBrowser.arguments + QStringList{folder});
    browser->setProcessChannelMode(QProcess::ForwardedChannels);
    browser->setStandardInputFile(QProcess::nullDevice());
    // Out of the dialog's session: a terminal's Ctrl+C or hang-up meant for
    // the dialog leaves the browser alone.
    browser->setChildProcessModifier([] { setsid(); });
    browser->start();
    if (!browser->waitForStarted()) {
        delete browser;
        return false;
    }
    QObject::connect(
        browser, &QProcess::finished, &m_outcomes, [browser, whenItFails = std::move(whenItFails)] {
            const bool shown =
                browser->exitStatus() == QProcess::NormalExit && browser->exitCode() == 0;
            if (!shown && whenItFails) whenItFails();
        });
    QObject::connect(browser, &QProcess::finished, browser, &QObject::deleteLater);
    return true;
}

}  // namespace rendalix::app
