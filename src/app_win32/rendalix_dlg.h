#pragma once
// The main dialog (dialog template 130) as a native Windows dialog: its
// controls, its window messages and the shell's dialogs. What its commands
// do, the template list, the conversion run's host and the log live in
// front_end::DialogCommands, shared with the Qt dialog; this class is the
// view that DialogCommands works through.
#include <windows.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app_win32/dialog_layout.h"
#include "app_win32/dpi_scaling.h"
#include "app_win32/path_tooltips.h"
#include "front_end/dialog_commands.h"
#include "front_end/dialog_view.h"

namespace rendalix::app_win32 {

class ShellServices;

class CRendalixDlg final : public front_end::DialogView {
  public:
    // Resources are taken from `instance` (the program's module when null).
    // The window is fitted into `workArea`, or, when none is given, into the
    // work area of the monitor it is on.
    explicit CRendalixDlg(HINSTANCE instance = nullptr, std::optional<SIZE> workArea = {});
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
    // The tooltip control that shows the folder fields' whole paths.
    HWND PathTooltipWindow() const { return m_pathTooltips.Window(); }

    // Replaces the shell's dialogs and file browser; null restores them.
    void SetShellServices(ShellServices* services);

    // The behaviour behind the controls: the template list, the counters
    // and the log of the last run.
    front_end::DialogCommands& Commands() { return m_commands; }
    const front_end::DialogCommands& Commands() const { return m_commands; }

    HICON m_hIcon = nullptr;

    // front_end::DialogView over the controls of template 130.
    void SetTemplateFolderText(std::u16string_view folder) override;
    void SetListLines(const std::vector<std::u16string>& lines) override;
    void AppendListLine(std::u16string_view line) override;
    void RemoveListLine(std::size_t index) override;
    std::optional<std::size_t> SelectedListLine() const override;
    void ClearListSelection() override;
    std::u16string ResultFolderText() const override;
    void SetResultFolderText(std::u16string_view folder) override;
    void SetLogText(std::u16string_view text) override;
    void AppendToLog(std::u16string_view text) override;
    void RepaintLog() override;
    void ScrollLogToEnd() override;
    // Disabling hands the keyboard focus from the button to the log (a
    // disabled window can't keep it); enabling gives it back, unless the
    // user has put it elsewhere meanwhile.
    void SetConvertEnabled(bool enabled) override;
    std::optional<std::u16string> ChooseFolder(std::u16string_view title) override;
    std::optional<std::u16string> ChooseFile() override;
    bool OpenFolder(const std::u16string& folder) override;
    void ShowFolderMessage(const front_end::FolderMessage& message) override;
    // Dispatches every pending message of the thread, so that the window
    // repaints and its commands work while a run is under way.
    void PumpEvents() override;
    void EndDialog() override;

  private:
    static INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    INT_PTR HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);

    BOOL OnInitDialog();
    void AddAboutToSystemMenu();
    bool OnSysCommand(UINT id);
    bool OnPaint();
    bool OnCommand(int id, int notification);
    void OnContextMenu(LPARAM screenPoint);
    void OnAbout();
    void OnSize(int cx, int cy);
    void OnSizing(RECT& proposed) const;
    void OnGetMinMaxInfo(MINMAXINFO& limits) const;
    void ShowDefaultBorderAtFocus() const;
    // The window moved to a monitor of another dpi: fonts, controls and the
    // layout's sizes are made again for it, in the rectangle Windows suggests.
    void OnDpiChanged(UINT dpi, const RECT& suggested);
    // The dialog's font at `dpi`, made smaller where the template would not
    // fit into the work area of the window's monitor with the window's frame.
    void FitFontToWorkArea(UINT dpi);
    // The layout's scale and the smallest window for the dialog's font, its
    // real frame and the work area of its monitor.
    void ComputeSizes();
    // Gives the window its minimum size.
    void FitWindowToMinimum();
    // Close, Escape: ends the dialog, or, while a run is under way, once the
    // run has finished the template in progress.
    void OnCancel();
    HWND ConversionLog() const;
    SIZE WorkArea() const;

    HINSTANCE m_instance;
    std::optional<SIZE> m_workArea;
    HWND m_hWnd = nullptr;
    HICON m_hSmallIcon = nullptr;
    bool m_modal = false;
    std::unique_ptr<ShellServices> m_windowsServices;
    ShellServices* m_shellServices;
    front_end::DialogCommands m_commands;
    LayoutScale m_layoutScale;
    // The client area template 130 gives, in pixels of the current font.
    SIZE m_minimumWindow{0, 0};
    SIZE m_minimumClient{0, 0};
    DialogRescaler m_rescaler;
    bool m_focusLentToLog = false;
    PathTooltips m_pathTooltips;
};

}  // namespace rendalix::app_win32
