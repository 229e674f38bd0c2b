/*
 * Registers the common control classes before opening the dialog, because a template naming an
 * unregistered class can't be created, then blocks until it closes.
 */
#include "app_win32/rendalix_small_app.h"

#include <commctrl.h>

#include "app_win32/rendalix_dlg.h"

namespace rendalix::app_win32 {

void CRendalixSmallApp::InitInstance() {
    INITCOMMONCONTROLSEX controls{};
    controls.dwSize = sizeof(controls);
    controls.dwICC = ICC_WIN95_CLASSES;
    InitCommonControlsEx(&controls);
    CRendalixDlg dialog(m_instance);
    dialog.DoModal();
}

}  // namespace rendalix::app_win32
