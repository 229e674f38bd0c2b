// Saves pictures of the main dialog and the boxes it opens, for checking by
// eye on a real display (for example under xvfb-run, with or without a
// window manager): the main dialog as it opens, with the empty list tabbed
// into, during and after a run over the template folder, enlarged and cut
// below its minimum size; its context menu, the message of an Open that
// found no file browser, the result folder's tooltip, and the About box. The
// screen-*.png pictures show the whole screen, window frames included.
// Usage: dialog_screenshot TEMPLATE_FOLDER OUTPUT_FOLDER
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <cstdio>
#include <functional>

#include "app/about_dlg.h"
#include "app/rendalix_dlg.h"
#include "app/rendalix_small_app.h"
#include "app/shell_services.h"

namespace {

// Picks the folder given on the command line; there is no file browser.
class FixedFolderServices : public rendalix::app::ShellServices {
  public:
    explicit FixedFolderServices(QString folder) : m_folder(std::move(folder)) {}
    std::optional<QString> ChooseFolder(QWidget*, const QString&) override { return m_folder; }
    std::optional<QString> ChooseFile(QWidget*) override { return std::nullopt; }
    bool OpenFolder(const QString&, std::function<void()>) override { return false; }

  private:
    QString m_folder;
};

bool g_failed = false;

void SaveImage(const QPixmap& picture, const QDir& output, const QString& name) {
    const QString file = output.filePath(name);
    if (picture.save(file)) return;
    std::fprintf(stderr, "can't write %s\n", qPrintable(file));
    g_failed = true;
}

// The window alone, and the whole screen around it.
void Save(QWidget& window, const QDir& output, const QString& name) {
    QTest::qWait(300);
    SaveImage(window.grab(), output, name + ".png");
    SaveImage(window.screen()->grabWindow(0), output, "screen-" + name + ".png");
}

// Saves the popup or modal window that `open` shows, then closes it.
void SaveWhatOpens(const std::function<void()>& open, const QDir& output, const QString& name) {
    QTimer::singleShot(300, [&output, name] {
        QWidget* shown = QApplication::activePopupWidget();
        if (shown == nullptr) shown = QApplication::activeModalWidget();
        if (shown == nullptr) {
            std::fprintf(stderr, "nothing opened for %s\n", qPrintable(name));
            g_failed = true;
            return;
        }
        SaveImage(shown->grab(), output, name + ".png");
        SaveImage(shown->screen()->grabWindow(0), output, "screen-" + name + ".png");
        shown->close();
    });
    open();
}

QWidget* ShownToolTip() {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->windowType() == Qt::ToolTip && window->isVisible()) return window;
    }
    return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    rendalix::app::CRendalixSmallApp app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: dialog_screenshot TEMPLATE_FOLDER OUTPUT_FOLDER\n");
        return 2;
    }
    const QDir output(QString::fromLocal8Bit(argv[2]));
    FixedFolderServices services(QString::fromLocal8Bit(argv[1]));
    const QTemporaryDir results;

    rendalix::app::CRendalixDlg dialog;
    dialog.SetShellServices(&services);
    dialog.show();
    if (!QTest::qWaitForWindowExposed(&dialog)) return 1;
    // Without a window manager nothing gives the window the keyboard focus.
    dialog.activateWindow();
    if (!QTest::qWaitForWindowActive(&dialog)) std::fprintf(stderr, "the dialog is not active\n");
    Save(dialog, output, "main-opening");

    dialog.GetDlgItem(1007)->setFocus();
    QTest::keyClick(dialog.GetDlgItem(1007), Qt::Key_Tab);
    Save(dialog, output, "main-empty-list-focused");

    SaveWhatOpens([&] { QTest::keyClick(dialog.GetDlgItem(1003), Qt::Key_F10, Qt::ShiftModifier); },
                  output, "context-menu");

    dialog.OnBrowseTemplateFolder();
    qobject_cast<QLineEdit*>(dialog.GetDlgItem(1004))->setText(results.path());
    // Taken from the run's first event processing, while CONVERT! is disabled.
    QTimer::singleShot(0, [&] { SaveImage(dialog.grab(), output, "main-running.png"); });
    dialog.RunConversion();
    Save(dialog, output, "main-converted");

    dialog.resize((dialog.size() * 3 / 2).boundedTo(dialog.screen()->availableGeometry().size()));
    Save(dialog, output, "main-enlarged");

    SaveWhatOpens([&] { dialog.OnOpenResultFolder(); }, output, "open-failed");

    // The desktop's own folder and file dialogs, as the dialog opens them.
    rendalix::app::DesktopShellServices desktop;
    SaveWhatOpens([&] { desktop.ChooseFolder(&dialog, QStringLiteral("Select template folder")); },
                  output, "folder-dialog");
    SaveWhatOpens([&] { desktop.ChooseFile(&dialog); }, output, "file-dialog");

    // The result folder's tooltip, alone and on the screen, shown once the
    // dialog is active again: the activation that follows the file dialog
    // would hide it at once.
    dialog.activateWindow();
    if (!QTest::qWaitForWindowActive(&dialog)) std::fprintf(stderr, "the dialog is not active\n");
    QWidget* resultFolder = dialog.GetDlgItem(1004);
    QToolTip::showText(resultFolder->mapToGlobal(QPoint(10, resultFolder->height())),
                       resultFolder->toolTip(), resultFolder);
    QTest::qWait(300);
    if (QWidget* tip = ShownToolTip()) {
        SaveImage(tip->grab(), output, "tooltip.png");
    } else {
        std::fprintf(stderr, "no tooltip showed\n");
        g_failed = true;
    }
    SaveImage(dialog.screen()->grabWindow(0), output, "screen-tooltip.png");
    QToolTip::hideText();

    rendalix::app::CAboutDlg about(&dialog, dialog.Units());
    about.show();
    if (!QTest::qWaitForWindowExposed(&about)) return 1;
    Save(about, output, "about");
    about.close();

    // As a window that nothing holds at its minimum size can become.
    const QSize minimum = dialog.minimumSize();
    dialog.setMinimumSize(0, 0);
    dialog.resize(300, 250);
    Save(dialog, output, "main-below-minimum");
    dialog.setMinimumSize(minimum);
    return g_failed ? 1 : 0;
}
