// rendalix_win32_dialog_run FOLDER RESULT_FOLDER: the dialog converting the
// ".ini" files of FOLDER into RESULT_FOLDER, as a click on CONVERT! does it,
// shown and drawn; then it closes. For measuring a run in the dialog against
// rendalix-convert.exe on the same templates (docs/windows.md); not a test.
// Exit code 0 when the log ends with the summary.

// clang-format off
#include <windows.h>
#include <commctrl.h>
// clang-format on

#include <cstdio>
#include <string>

#include "app_win32/rendalix_dlg.h"
#include "app_win32/resource.h"
#include "app_win32/win_text.h"

using namespace rendalix::app_win32;

int wmain(int argc, wchar_t** argv) {
    if (argc != 3) {
        std::fputs("usage: rendalix_win32_dialog_run FOLDER RESULT_FOLDER\n", stderr);
        return 2;
    }
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);
    CRendalixDlg dialog;
    HWND window = dialog.Create();
    if (window == nullptr) return 1;
    ShowWindow(window, SW_SHOW);
    UpdateWindow(window);
    dialog.Commands().FillTemplateList(ToU16(argv[1]));
    dialog.SetResultFolderText(ToU16(argv[2]));
    SendMessageW(dialog.GetDlgItem(IDC_CONVERT), BM_CLICK, 0, 0);
    const std::u16string& log = dialog.Commands().LogText();
    const bool finished = log.find(u"\r\n----\r\nConversion finished: ") != std::u16string::npos;
    DestroyWindow(window);
    return finished ? 0 : 1;
}
