#pragma once
// The main dialog: the template list, the result folder, the conversion log
// and every command of the application. It is also the host of the
// conversion run that its CONVERT! button starts.
#include <QDialog>
#include <QIcon>
#include <memory>
#include <string>
#include <vector>

#include "app/dialog_units.h"
#include "conversion/conversion_host.h"
#include "conversion/template_entry.h"

class QContextMenuEvent;
class QMoveEvent;
class QPlainTextEdit;
class QResizeEvent;
class QShowEvent;

namespace rendalix::app {

class ShellServices;

class CRendalixDlg : public QDialog, public conversion::ConversionHost {
    Q_OBJECT

  public:
    CRendalixDlg();
    ~CRendalixDlg() override;

    // The control with that id, or null.
    QWidget* GetDlgItem(int id) const;

    // Replaces the desktop's dialogs and file browser; null restores them.
    void SetShellServices(ShellServices* services);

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

    // The conversion run's view of the dialog.
    std::size_t TemplateCount() const override;
    conversion::TemplateEntry TemplateAt(std::size_t index) const override;
    std::u16string ResultFolderText() const override;
    void SetLogText(std::u16string_view text) override;
    void AppendToLog(std::u16string_view text) override;
    void RepaintLog() override;
    void ScrollLogToEnd() override;
    void PumpMessages() override;
    bool StopRequested() const override;

    // The size the client area opens with: the designed one, but no larger
    // than the screen's available area.
    QSize OpeningClientSize() const;
    // The dialog units of the dialog, fitted to its screen.
    const DialogUnits& Units() const { return m_units; }

    std::vector<conversion::TemplateEntry> m_templates;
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

    DialogUnits m_units;
    // The client size below which the layout cuts off instead of overlapping.
    QSize m_minimumClient;
    // The frame the window was last fitted into the screen with.
    QSize m_fittedFrame{-1, -1};
    std::unique_ptr<ShellServices> m_desktopServices;
    ShellServices* m_shellServices;
    bool m_runUnderWay = false;
    bool m_closeRequested = false;
    int m_closeResult = QDialog::Rejected;
};

}  // namespace rendalix::app
