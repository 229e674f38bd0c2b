// Saves pictures of the main dialog and the About box, for checking by eye
// on a real display (for example under xvfb-run): the main dialog as it
// opens, then with a template folder listed and converted, then enlarged.
// Usage: dialog_screenshot TEMPLATE_FOLDER OUTPUT_FOLDER
#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>

#include "app/about_dlg.h"
#include "app/rendalix_dlg.h"
#include "app/rendalix_small_app.h"
#include "app/shell_services.h"

namespace {

// Picks the folder given on the command line and opens nothing.
class FixedFolderServices : public rendalix::app::ShellServices {
  public:
    explicit FixedFolderServices(QString folder) : m_folder(std::move(folder)) {}
    std::optional<QString> ChooseFolder(QWidget*, const QString&) override { return m_folder; }
    std::optional<QString> ChooseFile(QWidget*) override { return std::nullopt; }
    void OpenFolder(const QString&) override {}

  private:
    QString m_folder;
};

bool Save(QWidget& window, const QDir& output, const QString& name) {
    QTest::qWait(200);
    const QString file = output.filePath(name);
    if (window.grab().save(file)) return true;
    std::fprintf(stderr, "can't write %s\n", qPrintable(file));
    return false;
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
    if (!QTest::qWaitForWindowExposed(&dialog) || !Save(dialog, output, "main-opening.png")) {
        return 1;
    }
    dialog.OnBrowseTemplateFolder();
    qobject_cast<QLineEdit*>(dialog.GetDlgItem(1004))->setText(results.path());
    dialog.RunConversion();
    if (!Save(dialog, output, "main-converted.png")) return 1;
    dialog.resize(720, 560);
    if (!Save(dialog, output, "main-enlarged.png")) return 1;

    rendalix::app::CAboutDlg about(&dialog);
    about.show();
    if (!QTest::qWaitForWindowExposed(&about) || !Save(about, output, "about.png")) return 1;
    return 0;
}
