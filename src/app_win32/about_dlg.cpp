/*
 * Shows a modal box from a dialog template, centred on its owner when it opens, and closes it on
 * OK or Cancel.
 */
#include "app_win32/about_dlg.h"

#include "app_win32/resource.h"
#include "app_win32/window_placement.h"

namespace rendalix::app_win32 {

namespace {

INT_PTR CALLBACK AboutDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
        case WM_INITDIALOG:
            CentreWindow(dialog, GetWindow(dialog, GW_OWNER));
            return TRUE;
        case WM_COMMAND:
            // Escape and the close button also arrive here as IDCANCEL, sent by the default dialog
            // handling.
            if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
                EndDialog(dialog, LOWORD(wParam));
                return TRUE;
            }
            break;
        default:
            break;
    }
    return FALSE;
}

}  // namespace

void ShowAboutBox(HINSTANCE instance, HWND owner) {
    DialogBoxParamW(instance, MAKEINTRESOURCEW(IDD_ABOUTBOX), owner, AboutDialogProc, 0);
}

}  // namespace rendalix::app_win32
