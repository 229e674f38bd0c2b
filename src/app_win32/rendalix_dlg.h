#pragma once
// The main dialog (dialog template 130): the template list, the result
// folder, the conversion log and every command of the application. It is
// also the host of the conversion run that its CONVERT! button starts.
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "app_win32/dialog_layout.h"
#include "conversion/conversion_host.h"
#include "conversion/template_entry.h"

namespace rendalix::app_win32 {

class ShellServices;

class CRendalixDlg final : public conversion::ConversionHost {
  public:
    // Resources are taken from `instance` (the program's module when null).
    explicit CRendalixDlg(HINSTANCE instance = nullptr);
    ~CRendalixDlg() override;
    CRendalixDlg(const CRendalixDlg&) = delete;
    CRendalixDlg& operator=(const CRendalixDlg&) = delete;

    // Shows the dialog and returns when it has been closed.
    INT_PTR DoModal();
    // Creates the dialog without a modal loop of its own (for tests); the
    // window is destroyed when the dialog is closed, or with the object.
    HWND Create();

    HWND GetSafeHwnd() const { return m_hWnd; }
    // The control with that id, or null.
    HWND GetDlgItem(int id) const;

    // Replaces the shell's dialogs and file browser; null restores them.
    void SetShellServices(ShellServices* services);

    // Replaces the template list with the ".ini" files of the folder.
    void FillTemplateList(const std::u16string& folder);

    void OnBrowseTemplateFolder();
    void OnAddTemplate();
    void OnDeleteTemplate();
    void OnOpenResultFolder();
    void OnBrowseResultFolder();
    // CONVERT!: converts every template of the list into the result folder.
    // The button is disabled while the run is under way, and a CONVERT!
    // given otherwise during a run is refused.
    void RunConversion();
    void OnAbout();

    // The conversion run's view of the dialog.
    std::size_t TemplateCount() const override;
    conversion::TemplateEntry TemplateAt(std::size_t index) const override;
    std::u16string ResultFolderText() const override;
    void SetLogText(std::u16string_view text) override;
    void AppendToLog(std::u16string_view text) override;
    void RepaintLog() override;
    void ScrollLogToEnd() override;
    // Dispatches every pending message of the thread, so that the window
    // repaints and its commands work while a run is under way.
    void PumpMessages() override;
    bool StopRequested() const override;

    std::vector<conversion::TemplateEntry> m_templates;
    HICON m_hIcon = nullptr;

  private:
    static INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    INT_PTR HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);

    BOOL OnInitDialog();
    void AddAboutToSystemMenu();
    bool OnSysCommand(UINT id);
    bool OnPaint();
    bool OnCommand(int id, int notification);
    void OnContextMenu(LPARAM screenPoint);
    void OnSize(int cx, int cy);
    void OnSizing(RECT& proposed) const;
    // Close, Escape: ends the dialog, or, while a run is under way, asks the
    // run to stop after the template in progress and ends it then.
    void OnCancel();
    void EndTheDialog(INT_PTR result);
    HWND ConversionLog() const;

    HINSTANCE m_instance;
    HWND m_hWnd = nullptr;
    HICON m_hSmallIcon = nullptr;
    bool m_modal = false;
    std::unique_ptr<ShellServices> m_windowsServices;
    ShellServices* m_shellServices;
    LayoutScale m_layoutScale;
    SIZE m_minimumClient{0, 0};
    bool m_runUnderWay = false;
    bool m_closeRequested = false;
};

}  // namespace rendalix::app_win32
