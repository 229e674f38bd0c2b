/*
 * Gives the application its name, version and icon at construction, then runs the main dialog as a
 * local object that is destroyed before InitInstance returns.
 */
#include "app/rendalix_small_app.h"

#include "app/app_icon.h"
#include "app/rendalix_dlg.h"

namespace rendalix::app {

CRendalixSmallApp::CRendalixSmallApp(int& argc, char** argv) : QApplication(argc, argv) {
    setApplicationName(QStringLiteral("rendalix-small"));
    setApplicationVersion(QStringLiteral("1.0"));
    setDesktopFileName(QStringLiteral("rendalix-small"));
    setWindowIcon(LoadApplicationIcon());
}

bool CRendalixSmallApp::InitInstance() {
    CRendalixDlg dialog;
    dialog.exec();
    return false;
}

}  // namespace rendalix::app
