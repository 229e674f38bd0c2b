#include "app_win32/rendalix_dlg.h"

#include <utility>

#include "app_win32/about_dlg.h"
#include "app_win32/conversion_log.h"
#include "app_win32/resource.h"
#include "app_win32/shell_services.h"
#include "app_win32/win_text.h"
#include "conversion/conversion_run.h"
#include "conversion/result_folder.h"
#include "conversion/template_listing.h"

namespace rendalix::app_win32 {

namespace {

// A run under way, as the dialog knows and shows it: the flag set and the
// CONVERT! button disabled from the start of the run until its end. A
// button that had the keyboard focus hands it to the log meanwhile (a
// disabled window can't keep it) and gets it back, unless the user has put
// it elsewhere.
class RunUnderWay {
  public:
    RunUnderWay(bool& flag, HWND dialog, HWND button, HWND log)
        : m_flag(flag), m_dialog(dialog), m_button(button), m_log(log) {
        m_flag = true;
        if (m_button == nullptr) return;
        m_hadFocus = GetFocus() == m_button;
        if (m_hadFocus && m_log != nullptr) {
            SendMessageW(m_dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(m_log), TRUE);
        }
        EnableWindow(m_button, FALSE);
    }
    ~RunUnderWay() {
        m_flag = false;
        if (m_button == nullptr || !IsWindow(m_button)) return;
        EnableWindow(m_button, TRUE);
        if (m_hadFocus && GetFocus() == m_log) {
            SendMessageW(m_dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(m_button), TRUE);
        }
    }
    RunUnderWay(const RunUnderWay&) = delete;
    RunUnderWay& operator=(const RunUnderWay&) = delete;

  private:
    bool& m_flag;
    HWND m_dialog;
    HWND m_button;
    HWND m_log;
    bool m_hadFocus = false;
};

SIZE ClientSizeOf(HWND window) {
    RECT client{};
    GetClientRect(window, &client);
    return {client.right - client.left, client.bottom - client.top};
}

SIZE WindowSizeOf(HWND window) {
    RECT rect{};
    GetWindowRect(window, &rect);
    return {rect.right - rect.left, rect.bottom - rect.top};
}

void MoveTo(HWND control, const RECT& rect) {
    MoveWindow(control, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, TRUE);
}

std::u16string FolderMessage(std::u16string_view problem, const std::u16string& folder) {
    return std::u16string(problem) + u"\n" + folder;
}

}  // namespace

CRendalixDlg::CRendalixDlg(HINSTANCE instance)
    : m_instance(instance != nullptr ? instance : GetModuleHandleW(nullptr)),
      m_windowsServices(std::make_unique<WindowsShellServices>()),
      m_shellServices(m_windowsServices.get()) {
    // The system's large icon size for the window's big icon and the
    // Alt+Tab switcher, and the 16 x 16 image of the same icon for the caption.
    m_hIcon = LoadIconW(m_instance, MAKEINTRESOURCEW(IDI_RENDALIX));
    m_hSmallIcon = static_cast<HICON>(LoadImageW(
        m_instance, MAKEINTRESOURCEW(IDI_RENDALIX), IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
        GetSystemMetrics(SM_CYSMICON), LR_DEFAULTCOLOR | LR_SHARED));
}

CRendalixDlg::~CRendalixDlg() {
    if (m_hWnd != nullptr) DestroyWindow(m_hWnd);
}

INT_PTR CRendalixDlg::DoModal() {
    m_modal = true;
    return DialogBoxParamW(m_instance, MAKEINTRESOURCEW(IDD_RENDALIX_DIALOG), nullptr, DialogProc,
                           reinterpret_cast<LPARAM>(this));
}

HWND CRendalixDlg::Create() {
    m_modal = false;
    return CreateDialogParamW(m_instance, MAKEINTRESOURCEW(IDD_RENDALIX_DIALOG), nullptr,
                              DialogProc, reinterpret_cast<LPARAM>(this));
}

HWND CRendalixDlg::GetDlgItem(int id) const {
    return m_hWnd != nullptr ? ::GetDlgItem(m_hWnd, id) : nullptr;
}

void CRendalixDlg::SetShellServices(ShellServices* services) {
    m_shellServices = services != nullptr ? services : m_windowsServices.get();
}

// ---- Messages ----

INT_PTR CALLBACK CRendalixDlg::DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        auto* dialog = reinterpret_cast<CRendalixDlg*>(lParam);
        SetWindowLongPtrW(window, DWLP_USER, lParam);
        dialog->m_hWnd = window;
        return dialog->OnInitDialog();
    }
    auto* dialog = reinterpret_cast<CRendalixDlg*>(GetWindowLongPtrW(window, DWLP_USER));
    if (dialog == nullptr) return FALSE;
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrW(window, DWLP_USER, 0);
        dialog->m_hWnd = nullptr;
        return FALSE;
    }
    return dialog->HandleMessage(message, wParam, lParam);
}

INT_PTR CRendalixDlg::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_SYSCOMMAND:
            return OnSysCommand(static_cast<UINT>(wParam)) ? TRUE : FALSE;
        case WM_PAINT:
            return OnPaint() ? TRUE : FALSE;
        case WM_QUERYDRAGICON:
            return reinterpret_cast<INT_PTR>(m_hIcon);
        case WM_COMMAND:
            return OnCommand(LOWORD(wParam), HIWORD(wParam)) ? TRUE : FALSE;
        case WM_CONTEXTMENU:
            OnContextMenu(lParam);
            return TRUE;
        case WM_SIZE:
            OnSize(LOWORD(lParam), HIWORD(lParam));
            return TRUE;
        case WM_SIZING:
            OnSizing(*reinterpret_cast<RECT*>(lParam));
            SetWindowLongPtrW(m_hWnd, DWLP_MSGRESULT, TRUE);
            return TRUE;
        default:
            return FALSE;
    }
}

BOOL CRendalixDlg::OnInitDialog() {
    AddAboutToSystemMenu();
    SendMessageW(m_hWnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_hIcon));
    SendMessageW(m_hWnd, WM_SETICON, ICON_SMALL,
                 reinterpret_cast<LPARAM>(m_hSmallIcon != nullptr ? m_hSmallIcon : m_hIcon));
    if (HWND resultFolder = GetDlgItem(IDC_RESULT_FOLDER)) {
        app_win32::SetWindowText(resultFolder, conversion::GetDefaultResultFolder());
    }
    // The template folder field only shows the folder chosen with Browse...
    if (HWND templateFolder = GetDlgItem(IDC_TEMPLATE_FOLDER)) {
        SendMessageW(templateFolder, EM_SETREADONLY, TRUE, 0);
    }
    if (HWND log = ConversionLog()) PrepareLog(log);

    // The layout's pixels follow the dialog's font; the window may not get
    // smaller than the minimum, nor than the size it opens with, less the frame.
    RECT baseUnits{0, 0, 4, 8};
    MapDialogRect(m_hWnd, &baseUnits);
    m_layoutScale = LayoutScaleOfBaseUnits(baseUnits.right, baseUnits.bottom);
    const SIZE window = WindowSizeOf(m_hWnd);
    const SIZE client = ClientSizeOf(m_hWnd);
    m_minimumClient =
        MinimumClientSize({window.cx - client.cx, window.cy - client.cy}, client, m_layoutScale);
    OnSize(client.cx, client.cy);
    return TRUE;
}

void CRendalixDlg::AddAboutToSystemMenu() {
    HMENU systemMenu = GetSystemMenu(m_hWnd, FALSE);
    if (systemMenu == nullptr) return;
    const std::u16string about = LoadResourceString(m_instance, IDS_ABOUTBOX);
    if (about.empty()) return;
    AppendMenuW(systemMenu, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(systemMenu, MF_STRING, IDM_ABOUTBOX, ToWide(about).c_str());
}

bool CRendalixDlg::OnSysCommand(UINT id) {
    // The low four bits of a system command are the system's own.
    if ((id & 0xFFF0) != IDM_ABOUTBOX) return false;
    OnAbout();
    return true;
}

// Minimized, the window shows its icon in the middle of the client area.
bool CRendalixDlg::OnPaint() {
    if (!IsIconic(m_hWnd)) return false;
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(m_hWnd, &paint);
    SendMessageW(m_hWnd, WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    const int cxIcon = GetSystemMetrics(SM_CXICON);
    const int cyIcon = GetSystemMetrics(SM_CYICON);
    RECT client{};
    GetClientRect(m_hWnd, &client);
    const int x = (client.right - client.left - cxIcon + 1) / 2;
    const int y = (client.bottom - client.top - cyIcon + 1) / 2;
    DrawIcon(dc, x, y, m_hIcon);
    EndPaint(m_hWnd, &paint);
    return true;
}

bool CRendalixDlg::OnCommand(int id, int notification) {
    if (id == IDCANCEL) {
        OnCancel();
        return true;
    }
    // Enter with the focus on a field or the list: the dialog has no OK
    // button, and the list and the log are not to be lost by a key press.
    if (id == IDOK) return true;
    if (notification != BN_CLICKED) return false;
    switch (id) {
        case IDC_BROWSE_RESULT_FOLDER:
            OnBrowseResultFolder();
            return true;
        case IDC_BROWSE_TEMPLATE_FOLDER:
            OnBrowseTemplateFolder();
            return true;
        case IDC_DELETE_TEMPLATE:
            OnDeleteTemplate();
            return true;
        case IDC_ADD_TEMPLATE:
            OnAddTemplate();
            return true;
        case IDC_CONVERT:
            RunConversion();
            return true;
        case IDC_OPEN_RESULT_FOLDER:
            OnOpenResultFolder();
            return true;
        default:
            return false;
    }
}

// A right click on the window's background, a button or the list, or
// Shift+F10 or the Menu key there, offers the About box too.
void CRendalixDlg::OnContextMenu(LPARAM screenPoint) {
    POINT at{static_cast<short>(LOWORD(screenPoint)), static_cast<short>(HIWORD(screenPoint))};
    if (screenPoint == -1) {
        // From the keyboard: below the middle of the control with the focus.
        HWND focus = GetFocus();
        RECT rect{};
        GetWindowRect(focus != nullptr ? focus : m_hWnd, &rect);
        at = {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    }
    const std::u16string about = LoadResourceString(m_instance, IDS_ABOUTBOX);
    HMENU menu = CreatePopupMenu();
    if (menu == nullptr) return;
    AppendMenuW(menu, MF_STRING, IDM_ABOUTBOX, ToWide(about).c_str());
    const BOOL chosen =
        TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, at.x, at.y, 0, m_hWnd, nullptr);
    DestroyMenu(menu);
    if (chosen == IDM_ABOUTBOX) OnAbout();
}

void CRendalixDlg::OnCancel() {
    if (m_runUnderWay) {
        m_closeRequested = true;
        return;
    }
    EndTheDialog(IDCANCEL);
}

void CRendalixDlg::EndTheDialog(INT_PTR result) {
    if (m_hWnd == nullptr) return;
    if (m_modal) {
        EndDialog(m_hWnd, result);
    } else {
        DestroyWindow(m_hWnd);
    }
}

void CRendalixDlg::OnAbout() {
    ShowAboutBox(m_instance, m_hWnd);
}

// ---- Template list ----

void CRendalixDlg::OnBrowseTemplateFolder() {
    const std::optional<std::u16string> folder =
        m_shellServices->ChooseFolder(m_hWnd, u"Select template folder");
    if (!folder) return;
    if (HWND folderEdit = GetDlgItem(IDC_TEMPLATE_FOLDER)) {
        app_win32::SetWindowText(folderEdit, *folder);
    }
    FillTemplateList(*folder);
}

void CRendalixDlg::FillTemplateList(const std::u16string& folder) {
    m_templates.clear();
    HWND list = GetDlgItem(IDC_TEMPLATE_LIST);
    if (list == nullptr) return;
    SendMessageW(list, LB_RESETCONTENT, 0, 0);
    if (folder.empty()) return;
    m_templates = conversion::ListTemplateFolder(folder);
    for (const conversion::TemplateEntry& entry : m_templates) {
        SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(ToWide(entry.first).c_str()));
    }
}

void CRendalixDlg::OnAddTemplate() {
    HWND list = GetDlgItem(IDC_TEMPLATE_LIST);
    if (list == nullptr) return;
    const std::optional<std::u16string> file = m_shellServices->ChooseFile(m_hWnd);
    if (!file) return;
    // A single file is shown by its full path.
    m_templates.emplace_back(*file, *file);
    SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(ToWide(*file).c_str()));
}

void CRendalixDlg::OnDeleteTemplate() {
    HWND list = GetDlgItem(IDC_TEMPLATE_LIST);
    if (list == nullptr) return;
    const LRESULT selected = SendMessageW(list, LB_GETCURSEL, 0, 0);
    if (selected < 0) return;
    const LRESULT count = SendMessageW(list, LB_GETCOUNT, 0, 0);
    if (selected >= count || static_cast<std::size_t>(selected) >= m_templates.size()) return;
    m_templates.erase(m_templates.begin() + selected);
    SendMessageW(list, LB_DELETESTRING, static_cast<WPARAM>(selected), 0);
    SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
}

// ---- Result folder ----

void CRendalixDlg::OnOpenResultFolder() {
    // Always the default folder, whatever edit 1004 shows.
    const std::u16string folder = conversion::GetDefaultResultFolder();
    if (!conversion::CreateFolderPath(folder)) {
        m_shellServices->ShowMessage(
            m_hWnd, FolderMessage(u"The folder for converted templates can't be created:", folder));
        return;
    }
    if (!m_shellServices->OpenFolder(m_hWnd, folder)) {
        m_shellServices->ShowMessage(
            m_hWnd, FolderMessage(u"No file browser could show the folder for converted templates:",
                                  folder));
    }
}

void CRendalixDlg::OnBrowseResultFolder() {
    const std::optional<std::u16string> folder =
        m_shellServices->ChooseFolder(m_hWnd, u"Select folder for converted templates");
    if (!folder) return;
    if (HWND resultFolder = GetDlgItem(IDC_RESULT_FOLDER)) {
        app_win32::SetWindowText(resultFolder, *folder);
    }
}

// ---- Conversion run ----

void CRendalixDlg::RunConversion() {
    // Not from the button, which is disabled during a run: refused, and the
    // run under way goes on.
    if (m_runUnderWay) return;
    {
        const RunUnderWay underWay(m_runUnderWay, m_hWnd, GetDlgItem(IDC_CONVERT), ConversionLog());
        conversion::RunConversion(*this);
    }
    if (std::exchange(m_closeRequested, false)) EndTheDialog(IDCANCEL);
}

HWND CRendalixDlg::ConversionLog() const {
    return GetDlgItem(IDC_CONVERSION_LOG);
}

std::size_t CRendalixDlg::TemplateCount() const {
    return m_templates.size();
}

conversion::TemplateEntry CRendalixDlg::TemplateAt(std::size_t index) const {
    return m_templates.at(index);
}

std::u16string CRendalixDlg::ResultFolderText() const {
    if (HWND resultFolder = GetDlgItem(IDC_RESULT_FOLDER)) return WindowText(resultFolder);
    return conversion::GetDefaultResultFolder();
}

void CRendalixDlg::SetLogText(std::u16string_view text) {
    if (HWND log = ConversionLog()) app_win32::SetLogText(log, text);
}

void CRendalixDlg::AppendToLog(std::u16string_view text) {
    if (HWND log = ConversionLog()) app_win32::AppendToLog(log, text);
}

void CRendalixDlg::RepaintLog() {
    if (HWND log = ConversionLog()) InvalidateRect(log, nullptr, TRUE);
}

void CRendalixDlg::ScrollLogToEnd() {
    if (HWND log = ConversionLog()) app_win32::ScrollLogToEnd(log);
}

void CRendalixDlg::PumpMessages() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            // The program is asked to end: put the request back for the
            // modal loop, and stop after the template in progress.
            PostQuitMessage(static_cast<int>(message.wParam));
            m_closeRequested = true;
            return;
        }
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

bool CRendalixDlg::StopRequested() const {
    return m_closeRequested || m_hWnd == nullptr;
}

// ---- Layout ----

void CRendalixDlg::OnSize(int cx, int cy) {
    HWND button = GetDlgItem(IDC_CONVERT);
    HWND log = ConversionLog();
    if (button == nullptr || log == nullptr) return;
    const LogAndButtonRects rects = ComputeLogAndButtonRects(
        LayoutClientSize({cx, cy}, m_minimumClient), WindowSizeOf(button), m_layoutScale);
    MoveTo(button, rects.button);
    MoveTo(log, rects.log);
}

void CRendalixDlg::OnSizing(RECT& proposed) const {
    CorrectSizingRect(proposed, m_layoutScale);
}

}  // namespace rendalix::app_win32
