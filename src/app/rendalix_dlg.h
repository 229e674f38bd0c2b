#pragma once
// The main dialog: its widgets, their layout and events. What its commands
// do, the template list and the host of the conversion run are the shared
// front_end::DialogCommands; this class is the Qt view they work through.
#include <QDialog>
#include <QIcon>
#include <QPointer>
#include <memory>
#include <string>
#include <vector>

#include "app/dialog_units.h"
#include "front_end/dialog_commands.h"
#include "front_end/dialog_view.h"

class QContextMenuEvent;
class QMoveEvent;
class QPlainTextEdit;
class QResizeEvent;
class QShowEvent;

namespace rendalix::app {

class ShellServices;

class CRendalixDlg : public QDialog, private front_end::DialogView {
    Q_OBJECT

  public:
    CRendalixDlg();
    ~CRendalixDlg() override;

    // The control with that id, or null.
    QWidget* GetDlgItem(int id) const;

    // Replaces the desktop's dialogs and file browser; null restores them.
    void SetShellServices(ShellServices* services);

    // The dialog's behaviour: the template list, the counters and the log.
    front_end::DialogCommands& Commands() { return m_commands; }
    const front_end::DialogCommands& Commands() const { return m_commands; }

    // Replaces the template list with the ".ini" files of the folder.
    void FillTemplateList(const std::u16string& folder);

    void OnBrowseTemplateFolder();
    void OnAddTemplate();
    void OnDeleteTemplate();
    void OnOpenResultFolder();
    void OnBrowseResultFolder();
    // CONVERT!: converts every template of the list into the result folder.
    // The button is disabled while the run is under way.
    void RunConversion();
    void OnAbout();

    // The size the client area opens with: the designed one, but no larger
    // than the screen's available area.
    QSize OpeningClientSize() const;
    // The dialog units of the dialog, fitted to its screen.
    const DialogUnits& Units() const { return m_units; }

    QIcon m_hIcon;

    // Ends the dialog; while a conversion run is under way the end waits
    // until the run has finished the template in progress.
    void done(int result) override;

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

  private:
    void CreateControls();
    void ConnectCommands();
    void OnInitDialog();
    void OnSize(int cx, int cy);
    void OnSizing();
    QSize AvailableClientSize(QSize frameExtent) const;
    // Shift+F10: the context menu of the control with the keyboard focus,
    // as the Menu key opens it.
    void OpenContextMenuFromKeyboard();
    QPlainTextEdit* ConversionLog() const;

    // The view that DialogCommands works through.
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
    void SetConvertEnabled(bool enabled) override;
    std::optional<std::u16string> ChooseFolder(std::u16string_view title) override;
    std::optional<std::u16string> ChooseFile() override;
    bool OpenFolder(const std::u16string& folder) override;
    void ShowFolderMessage(const front_end::FolderMessage& message) override;
    void PumpEvents() override;
    void EndDialog() override;

    DialogUnits m_units;
    // The client size below which the layout cuts off instead of overlapping.
    QSize m_minimumClient;
    // The frame the window was last fitted into the screen with.
    QSize m_fittedFrame{-1, -1};
    std::unique_ptr<ShellServices> m_desktopServices;
    ShellServices* m_shellServices;
    front_end::DialogCommands m_commands;
    // Whether CONVERT! had the focus when a run disabled it, and where the
    // focus went then: the button gets it back unless the user moved it.
    bool m_convertHadFocus = false;
    QPointer<QWidget> m_focusDuringRun;
    int m_closeResult = QDialog::Rejected;
};

}  // namespace rendalix::app
