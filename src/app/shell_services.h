#pragma once
// What the dialog asks of the desktop: a folder browser, a file-open dialog
// and a file browser showing a folder. Tests put their own in its place.
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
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
    // Shows the folder in the desktop's file browser and returns without
    // waiting for it: false when nothing could be started to show it. When
    // the desktop finds out later that nothing could show it,
    // `whenItFails` is called, if these services still exist then.
    virtual bool OpenFolder(const QString& folder, std::function<void()> whenItFails) = 0;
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
    // Starts the file browser command in a session of its own and returns;
    // an exit code other than 0, or a signal, is a failure. A command still
    // running when these services go is left running: the program never
    // waits for it, and it outlives the dialog.
    bool OpenFolder(const QString& folder, std::function<void()> whenItFails) override;

  private:
    FileBrowserCommand m_fileBrowser;
    // The outcomes of the commands started reach the caller only while
    // these services exist.
    QObject m_outcomes;
};

}  // namespace rendalix::app
