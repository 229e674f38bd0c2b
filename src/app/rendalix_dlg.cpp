#include "app/rendalix_dlg.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <utility>

#include "app/about_dlg.h"
#include "app/app_icon.h"
#include "app/control_ids.h"
#include "app/conversion_log.h"
#include "app/dialog_controls.h"
#include "app/dialog_font.h"
#include "app/dialog_layout.h"
#include "app/dialog_units.h"
#include "app/qt_text.h"
#include "app/shell_services.h"
#include "conversion/conversion_run.h"
#include "conversion/result_folder.h"
#include "conversion/template_listing.h"

namespace rendalix::app {

namespace {

// Resizable, with a close button but neither a minimize nor a maximize button.
constexpr Qt::WindowFlags kMainDialogFlags = Qt::Dialog | Qt::CustomizeWindowHint |
                                             Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                             Qt::WindowCloseButtonHint;

// Dialog units of the client area.
constexpr int kClientWidthUnits = 320;
constexpr int kClientHeightUnits = 246;

}  // namespace

CRendalixDlg::CRendalixDlg()
    : QDialog(nullptr, kMainDialogFlags),
      m_hIcon(LoadApplicationIcon()),
      m_desktopServices(std::make_unique<DesktopShellServices>()),
      m_shellServices(m_desktopServices.get()) {
    setWindowTitle(QStringLiteral("Rendalix"));
    resize(OpeningClientSize());
    CreateControls();
    ApplyFittingDialogFont(*this, DialogUnitsFor(*this).Scale());
    ConnectCommands();
    OnInitDialog();
}

CRendalixDlg::~CRendalixDlg() = default;

QSize CRendalixDlg::OpeningClientSize() const {
    return DialogUnitsFor(*this).Size(kClientWidthUnits, kClientHeightUnits);
}

// Dialog template 130, in template order, which is also the tab order.
void CRendalixDlg::CreateControls() {
    const DialogUnits du = DialogUnitsFor(*this);
    AddReadOnlyEdit(*this, kIdResultFolderEdit, du.Rect(7, 138, 251, 14));
    AddPushButton(*this, kIdBrowseResultFolder, QStringLiteral("Browse..."),
                  du.Rect(263, 122, 50, 14))
        ->setVisible(false);
    AddPushButton(*this, kIdAddTemplate, QStringLiteral("Add..."), du.Rect(263, 59, 50, 14));
    AddPushButton(*this, kIdBrowseTemplateFolder, QStringLiteral("Browse..."),
                  du.Rect(263, 41, 50, 14));
    AddPushButton(*this, kIdDeleteTemplate, QStringLiteral("Delete"), du.Rect(263, 74, 50, 14));
    AddListBox(*this, kIdTemplateList, du.Rect(7, 59, 251, 60));
    AddReadOnlyEdit(*this, kIdTemplateFolderEdit, du.Rect(7, 41, 251, 14));
    AddStaticText(*this, QStringLiteral("templateFolderLabel"),
                  QStringLiteral("Select folder with templates to convert:"),
                  du.Rect(7, 28, 130, 8));
    AddStaticText(*this, QStringLiteral("introductionLabel"),
                  QStringLiteral("This utility helps to convert polish report templates to new "
                                 "format. Select folder with old templates and folder for new "
                                 "templates, then press CONVERT button."),
                  du.Rect(7, 7, 306, 21), true);
    AddStaticText(*this, QStringLiteral("resultFolderLabel"),
                  QStringLiteral("Folder for converted templates:"), du.Rect(8, 126, 123, 8));
    AddPushButton(*this, kIdConvert, QStringLiteral("CONVERT!"), du.Rect(211, 223, 102, 16));
    AddReadOnlyLog(*this, kIdConversionLog, du.Rect(7, 158, 306, 60));
    AddPushButton(*this, kIdOpenResultFolder, QStringLiteral("Open"), du.Rect(263, 138, 50, 14));
}

void CRendalixDlg::ConnectCommands() {
    const auto connectButton = [this](int id, void (CRendalixDlg::*handler)()) {
        connect(qobject_cast<QPushButton*>(GetDlgItem(id)), &QPushButton::clicked, this, handler);
    };
    connectButton(kIdBrowseResultFolder, &CRendalixDlg::OnBrowseResultFolder);
    connectButton(kIdBrowseTemplateFolder, &CRendalixDlg::OnBrowseTemplateFolder);
    connectButton(kIdDeleteTemplate, &CRendalixDlg::OnDeleteTemplate);
    connectButton(kIdAddTemplate, &CRendalixDlg::OnAddTemplate);
    connectButton(kIdConvert, &CRendalixDlg::RunConversion);
    connectButton(kIdOpenResultFolder, &CRendalixDlg::OnOpenResultFolder);
}

void CRendalixDlg::OnInitDialog() {
    setWindowIcon(m_hIcon);
    if (auto* resultFolder = qobject_cast<QLineEdit*>(GetDlgItem(kIdResultFolderEdit))) {
        resultFolder->setText(ToQString(conversion::GetDefaultResultFolder()));
    }
}

QWidget* CRendalixDlg::GetDlgItem(int id) const {
    return FindControl(*this, id);
}

void CRendalixDlg::SetShellServices(ShellServices* services) {
    m_shellServices = services != nullptr ? services : m_desktopServices.get();
}

// ---- Template list ----

void CRendalixDlg::OnBrowseTemplateFolder() {
    const std::optional<QString> folder =
        m_shellServices->ChooseFolder(this, QStringLiteral("Select template folder"));
    if (!folder) return;
    if (auto* folderEdit = qobject_cast<QLineEdit*>(GetDlgItem(kIdTemplateFolderEdit))) {
        folderEdit->setText(*folder);
    }
    FillTemplateList(ToU16(*folder));
}

void CRendalixDlg::FillTemplateList(const std::u16string& folder) {
    m_templates.clear();
    auto* list = qobject_cast<QListWidget*>(GetDlgItem(kIdTemplateList));
    if (list == nullptr) return;
    list->clear();
    if (folder.empty()) return;
    m_templates = conversion::ListTemplateFolder(folder);
    for (const conversion::TemplateEntry& entry : m_templates) {
        list->addItem(ToQString(entry.first));
    }
}

void CRendalixDlg::OnAddTemplate() {
    auto* list = qobject_cast<QListWidget*>(GetDlgItem(kIdTemplateList));
    if (list == nullptr) return;
    const std::optional<QString> file = m_shellServices->ChooseFile(this);
    if (!file) return;
    // A single file is shown by its full path.
    m_templates.emplace_back(ToU16(*file), ToU16(*file));
    list->addItem(*file);
}

void CRendalixDlg::OnDeleteTemplate() {
    auto* list = qobject_cast<QListWidget*>(GetDlgItem(kIdTemplateList));
    if (list == nullptr) return;
    const QList<QListWidgetItem*> selected = list->selectedItems();
    if (selected.isEmpty()) return;
    const int row = list->row(selected.front());
    if (row < 0 || row >= list->count()) return;
    m_templates.erase(m_templates.begin() + row);
    delete list->takeItem(row);
    list->clearSelection();
    list->setCurrentRow(-1);
}

// ---- Result folder ----

void CRendalixDlg::OnOpenResultFolder() {
    // Always the default folder, whatever edit 1004 shows.
    const std::u16string folder = conversion::GetDefaultResultFolder();
    conversion::CreateFolderPath(folder);
    m_shellServices->OpenFolder(ToQString(folder));
}

void CRendalixDlg::OnBrowseResultFolder() {
    const std::optional<QString> folder = m_shellServices->ChooseFolder(
        this, QStringLiteral("Select folder for converted templates"));
    if (!folder) return;
    if (auto* resultFolder = qobject_cast<QLineEdit*>(GetDlgItem(kIdResultFolderEdit))) {
        resultFolder->setText(*folder);
    }
}

// ---- Conversion run ----

void CRendalixDlg::RunConversion() {
    const bool nested = std::exchange(m_runUnderWay, true);
    const conversion::RunStatus status = conversion::RunConversion(*this);
    m_runUnderWay = nested;
    // A CONVERT given while a run pumps messages is refused; the run under
    // way goes on.
    if (status == conversion::RunStatus::RefusedWhileRunning || nested) return;
    if (std::exchange(m_closeRequested, false)) QDialog::done(m_closeResult);
}

void CRendalixDlg::done(int result) {
    if (m_runUnderWay) {
        // Closing now would leave the run without its window; the run stops
        // after the template in progress and then closes the dialog.
        m_closeRequested = true;
        m_closeResult = result;
        return;
    }
    QDialog::done(result);
}

QPlainTextEdit* CRendalixDlg::ConversionLog() const {
    return qobject_cast<QPlainTextEdit*>(GetDlgItem(kIdConversionLog));
}

std::size_t CRendalixDlg::TemplateCount() const {
    return m_templates.size();
}

conversion::TemplateEntry CRendalixDlg::TemplateAt(std::size_t index) const {
    return m_templates.at(index);
}

std::u16string CRendalixDlg::ResultFolderText() const {
    if (const auto* resultFolder = qobject_cast<QLineEdit*>(GetDlgItem(kIdResultFolderEdit))) {
        return ToU16(resultFolder->text());
    }
    return conversion::GetDefaultResultFolder();
}

void CRendalixDlg::SetLogText(std::u16string_view text) {
    if (QPlainTextEdit* log = ConversionLog()) app::SetLogText(*log, text);
}

void CRendalixDlg::AppendToLog(std::u16string_view text) {
    if (QPlainTextEdit* log = ConversionLog()) app::AppendToLog(*log, text);
}

void CRendalixDlg::RepaintLog() {
    if (QPlainTextEdit* log = ConversionLog()) log->viewport()->update();
}

void CRendalixDlg::ScrollLogToEnd() {
    if (QPlainTextEdit* log = ConversionLog()) app::ScrollLogToEnd(*log);
}

void CRendalixDlg::PumpMessages() {
    QCoreApplication::processEvents();
}

bool CRendalixDlg::StopRequested() const {
    return m_closeRequested;
}

// ---- Layout ----

void CRendalixDlg::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    OnSize(width(), height());
}

void CRendalixDlg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    OnSizing();
}

// The frame is known only once the window manager has framed the window,
// which shows as a move.
void CRendalixDlg::moveEvent(QMoveEvent* event) {
    QDialog::moveEvent(event);
    OnSizing();
}

void CRendalixDlg::OnSize(int cx, int cy) {
    QWidget* button = GetDlgItem(kIdConvert);
    QWidget* log = GetDlgItem(kIdConversionLog);
    if (button == nullptr || log == nullptr) return;
    const LogAndButtonRects rects =
        ComputeLogAndButtonRects(QSize(cx, cy), button->size(), DialogUnitsFor(*this).Scale());
    button->setGeometry(rects.button);
    log->setGeometry(rects.log);
}

void CRendalixDlg::OnSizing() {
    // The window manager keeps the client area at or above the minimum, so
    // the minimum window size becomes a client size by taking off the frame.
    const QSize frameExtent = frameGeometry().size() - size();
    setMinimumSize(
        MinimumClientSize(frameExtent, OpeningClientSize(), DialogUnitsFor(*this).Scale()));
}

// ---- About box ----

void CRendalixDlg::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    const QAction* about = menu.addAction(QStringLiteral("&About Rendalix..."));
    if (menu.exec(event->globalPos()) == about) OnAbout();
}

void CRendalixDlg::OnAbout() {
    CAboutDlg about(this);
    about.exec();
}

}  // namespace rendalix::app
