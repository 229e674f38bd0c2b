/*
 * Builds the main window and acts as the view for m_commands: button clicks reach short slots that
 * forward to it, and it works on the controls through the view methods below. Controls are looked
 * up by id on each use instead of being kept in members. Resizing places the button and the log
 * through OnSize, while showing and moving go through OnSizing, which renews the minimum client
 * size that OnSize relies on. Construction has a fixed order: controls first, then the font that
 * is measured against them, then the connections.
 */
#include "app/rendalix_dlg.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>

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
#include "conversion/result_folder.h"

namespace rendalix::app {

namespace {

// Resizable, with a close button but neither a minimize nor a maximize button.
constexpr Qt::WindowFlags kMainDialogFlags = Qt::Dialog | Qt::CustomizeWindowHint |
                                             Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                             Qt::WindowCloseButtonHint;

// Dialog units of the client area.
constexpr int kClientWidthUnits = 320;
constexpr int kClientHeightUnits = 246;

// Gives a null rectangle when the window has no screen; callers test isEmpty and then apply no
// limit.
QRect AvailableArea(const QWidget& window) {
    const QScreen* screen = window.screen();
    return screen != nullptr ? screen->availableGeometry() : QRect();
}

// The screen's dialog units, made smaller where the dialog would not fit
// the screen.
DialogUnits FittedDialogUnits(const QWidget& dialog) {
    const double dpiScale = DialogUnitsFor(dialog).Scale();
    const QScreen* screen = dialog.screen();
    // With no screen there is no area to fit, so the dpi scale is used unchanged.
    if (screen == nullptr) return DialogUnits(dpiScale);
    return DialogUnits(FittedDialogScale(dpiScale, screen->devicePixelRatio(),
                                         screen->availableGeometry().size()));
}

}  // namespace

// m_shellServices borrows the object that m_desktopServices owns, so the owner has to be
// initialised first. FittedDialogUnits needs only the QDialog base, which is complete before the
// members are.
CRendalixDlg::CRendalixDlg()
    : QDialog(nullptr, kMainDialogFlags),
      m_hIcon(LoadApplicationIcon()),
      m_units(FittedDialogUnits(*this)),
      m_desktopServices(std::make_unique<DesktopShellServices>()),
      m_shellServices(m_desktopServices.get()),
      m_commands(*this) {
    setWindowTitle(QStringLiteral("Rendalix"));
    // Set before a resize event can reach OnSize, which reads it. OnSizing replaces the value once
    // the window is shown.
    m_minimumClient = OpeningClientSize();
    resize(OpeningClientSize());
    CreateControls();
    ApplyFittingDialogFont(*this, m_units.Scale());
    ConnectCommands();
    OnInitDialog();
}

CRendalixDlg::~CRendalixDlg() = default;

// The frame is not yet known here, so the limit is the whole available area; OnSizing takes the
// frame off later.
QSize CRendalixDlg::OpeningClientSize() const {
    const QSize designed = m_units.Size(kClientWidthUnits, kClientHeightUnits);
    const QRect available = AvailableArea(*this);
    return available.isEmpty() ? designed : designed.boundedTo(available.size());
}

// Dialog template 130, in template order, which is also the tab order.
void CRendalixDlg::CreateControls() {
    const DialogUnits& du = m_units;
    // At scale 1 this is x 11, y 224, width 377 and height 23, from 10.5, 224.25, 376.5 and 22.75.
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
    // The only wrapped label. Its 21 units are 34 pixels at scale 1, and all its lines together
    // must stay within that height for a font to be accepted.
    AddStaticText(*this, QStringLiteral("introductionLabel"),
                  QStringLiteral("This utility helps to convert polish report templates to new "
                                 "format. Select folder with old templates and folder for new "
                                 "templates, then press CONVERT button."),
                  du.Rect(7, 7, 306, 21), true);
    AddStaticText(*this, QStringLiteral("resultFolderLabel"),
                  QStringLiteral("Folder for converted templates:"), du.Rect(8, 126, 250, 8));
    // The position given here and the log's rectangle below are only starting values, since OnSize
    // places both again. The button's size, 153 x 26 at scale 1, is what OnSize reads back.
    AddPushButton(*this, kIdConvert, QStringLiteral("CONVERT!"), du.Rect(211, 223, 102, 16));
    AddReadOnlyLog(*this, kIdConversionLog, du.Rect(7, 158, 306, 60));
    AddPushButton(*this, kIdOpenResultFolder, QStringLiteral("Open"), du.Rect(263, 138, 50, 14));
}

void CRendalixDlg::ConnectCommands() {
    // Each id must belong to a push button that CreateControls has already made, because the
    // looked-up pointer goes straight to connect.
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
    m_commands.OnInitDialog();
}

// Null when no direct child has the id. The view methods test for that, and qobject_cast also
// gives null for a control of another type.
QWidget* CRendalixDlg::GetDlgItem(int id) const {
    return FindControl(*this, id);
}

// The services passed in stay the caller's and must outlive their use here; null goes back to the
// dialog's own desktop services.
void CRendalixDlg::SetShellServices(ShellServices* services) {
    m_shellServices = services != nullptr ? services : m_desktopServices.get();
}

// ---- Commands ----

void CRendalixDlg::OnBrowseTemplateFolder() {
    m_commands.OnBrowseTemplateFolder();
}

void CRendalixDlg::FillTemplateList(const std::u16string& folder) {
    m_commands.FillTemplateList(folder);
}

void CRendalixDlg::OnAddTemplate() {
    m_commands.OnAddTemplate();
}

void CRendalixDlg::OnDeleteTemplate() {
    m_commands.OnDeleteTemplate();
}

void CRendalixDlg::OnOpenResultFolder() {
    m_commands.OnOpenResultFolder();
}

void CRendalixDlg::OnBrowseResultFolder() {
    m_commands.OnBrowseResultFolder();
}

void CRendalixDlg::RunConversion() {
    m_commands.RunConversion();
}

void CRendalixDlg::done(int result) {
    // During a run the close waits until the run has finished the template
    // in progress; the run then ends the dialog (EndDialog).
    m_closeResult = result;
    // QDialog's accept and reject, and with them Escape and the window's close button, end up in
    // done, so this one test covers them. The result is stored beforehand because EndDialog reads
    // it when the close is completed later.
    if (m_commands.OnClose()) QDialog::done(result);
}

// ---- The view of the commands ----

void CRendalixDlg::SetTemplateFolderText(std::u16string_view folder) {
    if (auto* folderEdit = qobject_cast<QLineEdit*>(GetDlgItem(kIdTemplateFolderEdit))) {
        // A changed text makes PathField return its cursor to the start and renew its tooltip, so
        // neither is done here.
        folderEdit->setText(ToQString(folder));
    }
}

void CRendalixDlg::SetListLines(const std::vector<std::u16string>& lines) {
    auto* list = qobject_cast<QListWidget*>(GetDlgItem(kIdTemplateList));
    if (list == nullptr) return;
    // Deletes the old items, and the selection goes with them.
    list->clear();
    for (const std::u16string& line : lines) list->addItem(ToQString(line));
}

void CRendalixDlg::AppendListLine(std::u16string_view line) {
    if (auto* list = qobject_cast<QListWidget*>(GetDlgItem(kIdTemplateList))) {
        list->addItem(ToQString(line));
    }
}

void CRendalixDlg::RemoveListLine(std::size_t index) {
    if (auto* list = qobject_cast<QListWidget*>(GetDlgItem(kIdTemplateList))) {
        // takeItem hands the item over to the caller, so it must be deleted here. For an index
        // outside the list it returns null, and deleting null does nothing.
        delete list->takeItem(static_cast<int>(index));
    }
}

std::optional<std::size_t> CRendalixDlg::SelectedListLine() const {
    const auto* list = qobject_cast<QListWidget*>(GetDlgItem(kIdTemplateList));
    if (list == nullptr) return std::nullopt;
    // Asks for the selection and not the current row, because a line can be current without being
    // selected.
    const QList<QListWidgetItem*> selected = list->selectedItems();
    if (selected.isEmpty()) return std::nullopt;
    const int row = list->row(selected.front());
    if (row < 0) return std::nullopt;
    return static_cast<std::size_t>(row);
}

void CRendalixDlg::ClearListSelection() {
    if (auto* list = qobject_cast<QListWidget*>(GetDlgItem(kIdTemplateList))) {
        list->clearSelection();
        // clearSelection leaves the current line in place. Removing that too lets ListBox draw its
        // own focus frame.
        list->setCurrentRow(-1);
    }
}

// An empty field is returned as an empty string; the default folder is used only when the field
// itself cannot be found.
std::u16string CRendalixDlg::ResultFolderText() const {
    if (const auto* resultFolder = qobject_cast<QLineEdit*>(GetDlgItem(kIdResultFolderEdit))) {
        return ToU16(resultFolder->text());
    }
    return conversion::GetDefaultResultFolder();
}

void CRendalixDlg::SetResultFolderText(std::u16string_view folder) {
    if (auto* resultFolder = qobject_cast<QLineEdit*>(GetDlgItem(kIdResultFolderEdit))) {
        resultFolder->setText(ToQString(folder));
    }
}

QPlainTextEdit* CRendalixDlg::ConversionLog() const {
    return qobject_cast<QPlainTextEdit*>(GetDlgItem(kIdConversionLog));
}

void CRendalixDlg::SetLogText(std::u16string_view text) {
    // The app:: qualifier is needed: inside the class the plain name finds this member and hides
    // the free function.
    if (QPlainTextEdit* log = ConversionLog()) app::SetLogText(*log, text);
}

void CRendalixDlg::AppendToLog(std::u16string_view text) {
    if (QPlainTextEdit* log = ConversionLog()) app::AppendToLog(*log, text);
}

void CRendalixDlg::RepaintLog() {
    // Only schedules a repaint, which appears when events are next processed, for instance by
    // PumpEvents. The text is drawn on the viewport, so that is the widget to update.
    if (QPlainTextEdit* log = ConversionLog()) log->viewport()->update();
}

void CRendalixDlg::ScrollLogToEnd() {
    if (QPlainTextEdit* log = ConversionLog()) app::ScrollLogToEnd(*log);
}

// Calls come in pairs, off and then on. Disabling a focused button makes Qt move the focus, so
// whether the button had it is read before, and where it went is read after. On enabling, the
// button gets the focus back only if it is still where Qt put it: a user who has tabbed to the
// list meanwhile stays there.
void CRendalixDlg::SetConvertEnabled(bool enabled) {
    QWidget* button = GetDlgItem(kIdConvert);
    if (button == nullptr) return;
    if (!enabled) {
        m_convertHadFocus = button->hasFocus();
        button->setEnabled(false);
        m_focusDuringRun = QApplication::focusWidget();
        return;
    }
    button->setEnabled(true);
    if (m_convertHadFocus && QApplication::focusWidget() == m_focusDuringRun) button->setFocus();
}

std::optional<std::u16string> CRendalixDlg::ChooseFolder(std::u16string_view title) {
    const std::optional<QString> folder = m_shellServices->ChooseFolder(this, ToQString(title));
    // No choice stays distinct from an empty string.
    if (!folder) return std::nullopt;
    return ToU16(*folder);
}

std::optional<std::u16string> CRendalixDlg::ChooseFile() {
    const std::optional<QString> file = m_shellServices->ChooseFile(this);
    if (!file) return std::nullopt;
    return ToU16(*file);
}

// A file browser that fails after it started says so while the dialog is
// open to show it.
bool CRendalixDlg::OpenFolder(const std::u16string& folder) {
    // The callback can run after this call has returned, so it holds its own copy of the folder,
    // and a QPointer that turns null if the dialog is destroyed first.
    return m_shellServices->OpenFolder(ToQString(folder), [dialog = QPointer(this), folder] {
        if (dialog && dialog->isVisible())
            dialog->ShowFolderMessage(front_end::FolderCannotBeShown(folder));
    });
}

void CRendalixDlg::ShowFolderMessage(const front_end::FolderMessage& message) {
    app::ShowFolderMessage(*this, message);
}

void CRendalixDlg::PumpEvents() {
    // Handlers of this dialog can run inside this call, so a click or a close may arrive in the
    // middle of a command; done asks OnClose for that reason.
    QApplication::processEvents();
}

void CRendalixDlg::EndDialog() {
    // Names the base class so that the override above is bypassed and OnClose is not asked a
    // second time.
    QDialog::done(m_closeResult);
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

// Moves the button and the log and leaves the other controls where CreateControls put them. The
// arguments are the client size. Below the minimum, the layout is computed for the minimum
// instead, so part of it lies outside the window.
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
    // With an available area of 1366 x 728 and a frame of 2 x 30, the client area may be at most
    // 1364 x 698.
    const QSize availableClient = AvailableClientSize(frameExtent);
    m_minimumClient = MinimumClientSize(frameExtent, OpeningClientSize().boundedTo(availableClient),
                                        m_units.Scale());
    // Raising the minimum can enlarge the window at once and so lead to OnSize, which is why
    // m_minimumClient is assigned first.
    setMinimumSize(m_minimumClient);
    // Fitted once when shown and once more when the window manager has
    // framed the window; a window the user makes larger later is left so.
    if (frameExtent == m_fittedFrame) return;
    // Recorded before the resize, so that a further call caused by it finds the same frame and
    // returns above.
    m_fittedFrame = frameExtent;
    // A 480 x 400 window with room for 460 x 380 shrinks to 460 x 380. The minimum does not
    // prevent this, because the opening size it is limited by was bounded by the same room.
    const QSize fitted = size().boundedTo(availableClient).expandedTo(m_minimumClient);
    if (fitted != size()) resize(fitted);
    // Needed even when the size stays the same: no resize event comes then, yet the minimum used
    // for the layout may have changed.
    OnSize(width(), height());
}

QSize CRendalixDlg::AvailableClientSize(QSize frameExtent) const {
    const QRect available = AvailableArea(*this);
    // Qt's largest widget size serves as no limit, since boundedTo with it changes nothing.
    if (available.isEmpty()) return QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    // A frame larger than the area would give negative sizes, so these are raised to 0.
    return (available.size() - frameExtent).expandedTo(QSize(0, 0));
}

// ---- About box ----

void CRendalixDlg::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    const QAction* about = menu.addAction(QStringLiteral("&About Rendalix..."));
    // exec waits for the menu to close and returns null when it is dismissed, which never equals
    // the action.
    if (menu.exec(event->globalPos()) == about) OnAbout();
}

void CRendalixDlg::OpenContextMenuFromKeyboard() {
    QWidget* target = focusWidget() != nullptr ? focusWidget() : this;
    // In a text control this is the middle of the text cursor; QWidget's default answer leads to
    // the middle of the widget. The position is local to the target, so the event also needs it
    // mapped to the screen.
    const QPoint pos = target->inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
    QContextMenuEvent event(QContextMenuEvent::Keyboard, pos, target->mapToGlobal(pos));
    // Sent synchronously, so the event can live on the stack. If the target does not accept it, Qt
    // offers it to the parents, which brings it to contextMenuEvent above.
    QApplication::sendEvent(target, &event);
}

void CRendalixDlg::OnAbout() {
    // Passing m_units draws the box at the scale fitted for this dialog, where its own default
    // would be the unreduced dpi scale.
    CAboutDlg about(this, m_units);
    about.exec();
}

}  // namespace rendalix::app
