#pragma once
// What the dialog asks of the desktop: a folder browser, a file-open dialog
// and a file browser showing a folder. Tests put their own in its place.
#include <QString>
#include <QStringList>
#include <optional>

class QWidget;

namespace rendalix::app {

class ShellServices {
  public:
    virtual ~ShellServices() = default;

    // The folder the user picked, or nothing when the browser was cancelled.
    virtual std::optional<QString> ChooseFolder(QWidget* owner, const QString& title) = 0;
    // One file of any kind, or nothing when the dialog was cancelled.
    virtual std::optional<QString> ChooseFile(QWidget* owner) = 0;
    // Shows the folder in the desktop's file browser; false when the desktop
    // found nothing to show it with.
    virtual bool OpenFolder(const QString& folder) = 0;
};

// The program that shows a folder in the desktop's file browser, with the
// arguments that go before the folder's path. It exits with 0 when a file
// browser took the folder, and with another code when none could.
struct FileBrowserCommand {
    QString program = QStringLiteral("xdg-open");
    QStringList arguments;
};

// The desktop's own dialogs and file browser.
class DesktopShellServices final : public ShellServices {
  public:
    explicit DesktopShellServices(FileBrowserCommand fileBrowser = {});

    std::optional<QString> ChooseFolder(QWidget* owner, const QString& title) override;
    std::optional<QString> ChooseFile(QWidget* owner) override;
    // Runs the file browser command and answers with its outcome. The
    // dialog's events are processed while it runs, so a browser that stays
    // in the foreground does not freeze the window.
    bool OpenFolder(const QString& folder) override;

  private:
    FileBrowserCommand m_fileBrowser;
};

}  // namespace rendalix::app
