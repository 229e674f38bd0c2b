#include "app/rendalix_dlg.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <utility>

#include "app/about_dlg.h"
#include "app/app_icon.h"
#include "app/control_ids.h"
#include "app/conversion_log.h"
#include "app/dialog_controls.h"
#include "app/dialog_font.h"
#include "app/dialog_layout.h"
#include "app/dialog_units.h"
#include "app/folder_message.h"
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

QRect AvailableArea(const QWidget& window) {
    const QScreen* screen = window.screen();
    return screen != nullptr ? screen->availableGeometry() : QRect();
}

// The screen's dialog units, made smaller where the dialog would not fit
// the screen.
DialogUnits FittedDialogUnits(const QWidget& dialog) {
    const double dpiScale = DialogUnitsFor(dialog).Scale();
    const QScreen* screen = dialog.screen();
    if (screen == nullptr) return DialogUnits(dpiScale);
    return DialogUnits(FittedDialogScale(dpiScale, screen->devicePixelRatio(),
                                         screen->availableGeometry().size()));
}

// A run under way, as the dialog knows and shows it: the flag set and the
// CONVERT! button disabled from the start of the run until its end. A
// button that had the focus gets it back, unless the user has put it
// elsewhere meanwhile.
class RunUnderWay {
  public:
    RunUnderWay(bool& flag, QWidget* button)
        : m_flag(flag), m_button(button), m_hadFocus(button != nullptr && button->hasFocus()) {
        m_flag = true;
        if (m_button == nullptr) return;
        m_button->setEnabled(false);
        m_focusDuringRun = QApplication::focusWidget();
    }
    ~RunUnderWay() {
        m_flag = false;
        if (m_button == nullptr) return;
        m_button->setEnabled(true);
        if (m_hadFocus && QApplication::focusWidget() == m_focusDuringRun) m_button->setFocus();
    }
    RunUnderWay(const RunUnderWay&) = delete;
    RunUnderWay& operator=(const RunUnderWay&) = delete;

  private:
    bool& m_flag;
    QWidget* m_button;
    bool m_hadFocus;
    QWidget* m_focusDuringRun = nullptr;
};

}  // namespace

CRendalixDlg::CRendalixDlg()
    : QDialog(nullptr, kMainDialogFlags),
      m_hIcon(LoadApplicationIcon()),
      m_units(FittedDialogUnits(*this)),
      m_desktopServices(std::make_unique<DesktopShellServices>()),
      m_shellServices(m_desktopServices.get()) {
    setWindowTitle(QStringLiteral("Rendalix"));
    m_minimumClient = OpeningClientSize();
    resize(OpeningClientSize());
    CreateControls();
    ApplyFittingDialogFont(*this, m_units.Scale());
    ConnectCommands();
    OnInitDialog();
}

CRendalixDlg::~CRendalixDlg() = default;

QSize CRendalixDlg::OpeningClientSize() const {
    const QSize designed = m_units.Size(kClientWidthUnits, kClientHeightUnits);
    const QRect available = AvailableArea(*this);
    return available.isEmpty() ? designed : designed.boundedTo(available.size());
}

// Dialog template 130, in template order, which is also the tab order.
void CRendalixDlg::CreateControls() {
    const DialogUnits& du = m_units;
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
    // The two one-line labels reach to the right edge of the field below
    // them: nothing is beside them, and fonts wider than the one the dialog
    // was drawn for still show the whole text.
    AddStaticText(*this, QStringLiteral("templateFolderLabel"),
                  QStringLiteral("Select folder with templates to convert:"),
                  du.Rect(7, 28, 251, 8));
    AddStaticText(*this, QStringLiteral("introductionLabel"),
                  QStringLiteral("This utility helps to convert polish report templates to new "
                                 "format. Select folder with old templates and folder for new "
                                 "templates, then press CONVERT button."),
                  du.Rect(7, 7, 306, 21), true);
    AddStaticText(*this, QStringLiteral("resultFolderLabel"),
                  QStringLiteral("Folder for converted templates:"), du.Rect(8, 126, 250, 8));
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
    auto* contextMenuKey = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F10), this);
    connect(contextMenuKey, &QShortcut::activated, this,
            &CRendalixDlg::OpenContextMenuFromKeyboard);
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
    if (!conversion::CreateFolderPath(folder)) {
        ShowFolderMessage(*this,
                          QStringLiteral("The folder for converted templates can't be created:"),
                          ToQString(folder));
        return;
    }
    if (!m_shellServices->OpenFolder(ToQString(folder))) {
        ShowFolderMessage(
            *this, QStringLiteral("No file browser could show the folder for converted templates:"),
            ToQString(folder));
    }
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
    if (m_runUnderWay) {
        // Not from the button, which is disabled during a run: the engine
        // refuses it and the run under way goes on.
        conversion::RunConversion(*this);
        return;
    }
    {
        const RunUnderWay underWay(m_runUnderWay, GetDlgItem(kIdConvert));
        conversion::RunConversion(*this);
    }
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
    QApplication::processEvents();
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
    const LogAndButtonRects rects = ComputeLogAndButtonRects(
        LayoutClientSize(QSize(cx, cy), m_minimumClient), button->size(), m_units.Scale());
    button->setGeometry(rects.button);
    log->setGeometry(rects.log);
}

void CRendalixDlg::OnSizing() {
    // The window manager keeps the client area at or above the minimum, so
    // the minimum window size becomes a client size by taking off the frame;
    // neither it nor the window may be larger than the screen allows.
    const QSize frameExtent = frameGeometry().size() - size();
    const QSize availableClient = AvailableClientSize(frameExtent);
    m_minimumClient = MinimumClientSize(frameExtent, OpeningClientSize().boundedTo(availableClient),
                                        m_units.Scale());
    setMinimumSize(m_minimumClient);
    // Fitted once when shown and once more when the window manager has
    // framed the window; a window the user makes larger later is left so.
    if (frameExtent == m_fittedFrame) return;
    m_fittedFrame = frameExtent;
    const QSize fitted = size().boundedTo(availableClient).expandedTo(m_minimumClient);
    if (fitted != size()) resize(fitted);
    OnSize(width(), height());
}

QSize CRendalixDlg::AvailableClientSize(QSize frameExtent) const {
    const QRect available = AvailableArea(*this);
    if (available.isEmpty()) return QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    return (available.size() - frameExtent).expandedTo(QSize(0, 0));
}

// ---- About box ----

void CRendalixDlg::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    const QAction* about = menu.addAction(QStringLiteral("&About Rendalix..."));
    if (menu.exec(event->globalPos()) == about) OnAbout();
}

void CRendalixDlg::OpenContextMenuFromKeyboard() {
    QWidget* target = focusWidget() != nullptr ? focusWidget() : this;
    const QPoint pos = target->inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
    QContextMenuEvent event(QContextMenuEvent::Keyboard, pos, target->mapToGlobal(pos));
    QApplication::sendEvent(target, &event);
}

void CRendalixDlg::OnAbout() {
    CAboutDlg about(this, m_units);
    about.exec();
}

}  // namespace rendalix::app
