#include "app_win32/rendalix_dlg.h"

#include <algorithm>
#include <climits>
#include <utility>

#include "app_win32/about_dlg.h"
#include "app_win32/conversion_log.h"
#include "app_win32/resource.h"
#include "app_win32/shell_services.h"
#include "app_win32/win_text.h"
#include "app_win32/window_placement.h"

namespace rendalix::app_win32 {

namespace {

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

SIZE WorkAreaOf(HWND window) {
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    if (!GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor)) {
        return {LONG_MAX, LONG_MAX};
    }
    return {monitor.rcWork.right - monitor.rcWork.left, monitor.rcWork.bottom - monitor.rcWork.top};
}

SIZE FrameExtentOf(HWND window) {
    const SIZE size = WindowSizeOf(window);
    const SIZE client = ClientSizeOf(window);
    return {size.cx - client.cx, size.cy - client.cy};
}

// Windows 10 (1703 on) would rescale a dialog on a dpi change by itself;
// the dialog does it on its own, in the same way on every version.
void KeepDpiChangesToTheDialog(HWND dialog) {
    using SetBehaviour = BOOL(WINAPI*)(HWND, int, int);
    constexpr int kDisableAll = 1;  // DDC_DISABLE_ALL
    const auto setBehaviour = reinterpret_cast<SetBehaviour>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(L"user32"), "SetDialogDpiChangeBehavior")));
    if (setBehaviour != nullptr) setBehaviour(dialog, kDisableAll, kDisableAll);
}

}  // namespace

CRendalixDlg::CRendalixDlg(HINSTANCE instance, std::optional<SIZE> workArea)
    : m_instance(instance != nullptr ? instance : GetModuleHandleW(nullptr)),
      m_workArea(workArea),
      m_windowsServices(std::make_unique<WindowsShellServices>()),
      m_shellServices(m_windowsServices.get()),
      m_commands(*this) {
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
        case WM_NOTIFY:
            return m_pathTooltips.OnNotify(*reinterpret_cast<const NMHDR*>(lParam)) ? TRUE : FALSE;
        case WM_CONTEXTMENU:
            OnContextMenu(lParam);
            return TRUE;
        case WM_SIZE:
            OnSize(LOWORD(lParam), HIWORD(lParam));
            return TRUE;
        case WM_GETMINMAXINFO:
            OnGetMinMaxInfo(*reinterpret_cast<MINMAXINFO*>(lParam));
            return TRUE;
        case WM_SIZING:
            OnSizing(*reinterpret_cast<RECT*>(lParam));
            SetWindowLongPtrW(m_hWnd, DWLP_MSGRESULT, TRUE);
            return TRUE;
        case WM_DPICHANGED:
            OnDpiChanged(HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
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
    m_commands.OnInitDialog();
    // The template folder field only shows the folder chosen with Browse...
    if (HWND templateFolder = GetDlgItem(IDC_TEMPLATE_FOLDER)) {
        SendMessageW(templateFolder, EM_SETREADONLY, TRUE, 0);
    }
    if (HWND log = ConversionLog()) PrepareLog(log);

    // The layout's pixels follow the dialog's font, made smaller where the
    // template would not fit into the work area of its monitor. The window
    // opens with the template's client area in that font and its real
    // frame, and can't be dragged smaller than that.
    KeepDpiChangesToTheDialog(m_hWnd);
    m_rescaler.Attach(m_hWnd, DialogTemplateSize(m_instance, IDD_RENDALIX_DIALOG));
    FitFontToWorkArea(WindowDpi(m_hWnd));
    ComputeSizes();
    FitWindowToMinimum();
    const SIZE client = ClientSizeOf(m_hWnd);
    OnSize(client.cx, client.cy);
    m_pathTooltips.Attach(m_hWnd, {IDC_TEMPLATE_FOLDER, IDC_RESULT_FOLDER});
    CentreWindow(m_hWnd, nullptr);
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
    if (notification == EN_SETFOCUS || notification == LBN_SETFOCUS) ShowDefaultBorderAtFocus();
    if (notification != BN_CLICKED) return false;
    ShowDefaultBorderAtFocus();
    switch (id) {
        case IDC_BROWSE_RESULT_FOLDER:
            m_commands.OnBrowseResultFolder();
            return true;
        case IDC_BROWSE_TEMPLATE_FOLDER:
            m_commands.OnBrowseTemplateFolder();
            return true;
        case IDC_DELETE_TEMPLATE:
            m_commands.OnDeleteTemplate();
            return true;
        case IDC_ADD_TEMPLATE:
            m_commands.OnAddTemplate();
            return true;
        case IDC_CONVERT:
            m_commands.RunConversion();
            return true;
        case IDC_OPEN_RESULT_FOLDER:
            m_commands.OnOpenResultFolder();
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
    if (m_commands.OnClose()) EndDialog();
}

void CRendalixDlg::EndDialog() {
    if (m_hWnd == nullptr) return;
    if (m_modal) {
        ::EndDialog(m_hWnd, IDCANCEL);
    } else {
        DestroyWindow(m_hWnd);
    }
}

void CRendalixDlg::OnAbout() {
    ShowAboutBox(m_instance, m_hWnd);
}

// ---- The view over the controls ----

HWND CRendalixDlg::ConversionLog() const {
    return GetDlgItem(IDC_CONVERSION_LOG);
}

void CRendalixDlg::SetTemplateFolderText(std::u16string_view folder) {
    app_win32::SetWindowText(GetDlgItem(IDC_TEMPLATE_FOLDER), folder);
}

void CRendalixDlg::SetListLines(const std::vector<std::u16string>& lines) {
    HWND list = GetDlgItem(IDC_TEMPLATE_LIST);
    if (list == nullptr) return;
    SendMessageW(list, LB_RESETCONTENT, 0, 0);
    for (const std::u16string& line : lines) AppendListLine(line);
}

void CRendalixDlg::AppendListLine(std::u16string_view line) {
    SendMessageW(GetDlgItem(IDC_TEMPLATE_LIST), LB_ADDSTRING, 0,
                 reinterpret_cast<LPARAM>(ToWide(line).c_str()));
}

void CRendalixDlg::RemoveListLine(std::size_t index) {
    SendMessageW(GetDlgItem(IDC_TEMPLATE_LIST), LB_DELETESTRING, index, 0);
}

std::optional<std::size_t> CRendalixDlg::SelectedListLine() const {
    const LRESULT selected = SendMessageW(GetDlgItem(IDC_TEMPLATE_LIST), LB_GETCURSEL, 0, 0);
    if (selected < 0) return std::nullopt;
    return static_cast<std::size_t>(selected);
}

void CRendalixDlg::ClearListSelection() {
    SendMessageW(GetDlgItem(IDC_TEMPLATE_LIST), LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
}

std::u16string CRendalixDlg::ResultFolderText() const {
    return WindowText(GetDlgItem(IDC_RESULT_FOLDER));
}

void CRendalixDlg::SetResultFolderText(std::u16string_view folder) {
    app_win32::SetWindowText(GetDlgItem(IDC_RESULT_FOLDER), folder);
}

void CRendalixDlg::SetLogText(std::u16string_view text) {
    if (HWND log = ConversionLog()) app_win32::SetLogText(log, text);
}

void CRendalixDlg::AppendToLog(std::u16string_view text) {
    if (HWND log = ConversionLog()) app_win32::AppendToLog(log, text);
}

// What the last append changed is drawn at once, before the next append
// scrolls the log: an edit control that scrolls while a part of it waits to
// be drawn copies stale pixels (a line drawn twice).
void CRendalixDlg::RepaintLog() {
    if (HWND log = ConversionLog()) DrawPendingChanges(log);
}

void CRendalixDlg::ScrollLogToEnd() {
    if (HWND log = ConversionLog()) app_win32::ScrollLogToEnd(log);
}

void CRendalixDlg::SetConvertEnabled(bool enabled) {
    HWND button = GetDlgItem(IDC_CONVERT);
    HWND log = ConversionLog();
    if (button == nullptr) return;
    if (!enabled && GetFocus() == button && log != nullptr) {
        SendMessageW(m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(log), TRUE);
        m_focusLentToLog = true;
    }
    EnableWindow(button, enabled ? TRUE : FALSE);
    if (enabled && std::exchange(m_focusLentToLog, false) && GetFocus() == log) {
        SendMessageW(m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(button), TRUE);
    }
    ShowDefaultBorderAtFocus();
}

// Enter presses the push button with the focus, so that one shows the
// default border; with the focus elsewhere none does (the dialog has no
// default button). The dialog manager sees to it for the keyboard, but not
// for a click or a focus handed over by the program.
void CRendalixDlg::ShowDefaultBorderAtFocus() const {
    HWND focus = GetFocus();
    for (HWND child = GetWindow(m_hWnd, GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT)) {
        const LRESULT code = SendMessageW(child, WM_GETDLGCODE, 0, 0);
        if ((code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) == 0) continue;
        const bool wanted = child == focus;
        if (((code & DLGC_DEFPUSHBUTTON) != 0) == wanted) continue;
        SendMessageW(child, BM_SETSTYLE, wanted ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
    }
}

std::optional<std::u16string> CRendalixDlg::ChooseFolder(std::u16string_view title) {
    return m_shellServices->ChooseFolder(m_hWnd, std::u16string(title));
}

std::optional<std::u16string> CRendalixDlg::ChooseFile() {
    return m_shellServices->ChooseFile(m_hWnd);
}

bool CRendalixDlg::OpenFolder(const std::u16string& folder) {
    return m_shellServices->OpenFolder(m_hWnd, folder);
}

void CRendalixDlg::ShowFolderMessage(const front_end::FolderMessage& message) {
    m_shellServices->ShowMessage(m_hWnd, message.Text());
}

void CRendalixDlg::PumpEvents() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            // The program is asked to end: the request goes back into the
            // queue for the modal loop, and the run stops after the
            // template in progress, as when the window is closed.
            PostQuitMessage(static_cast<int>(message.wParam));
            OnCancel();
            return;
        }
        // The dialog's keys work as in its modal loop: Tab, the arrows,
        // Escape (a close, which ends the run after the template in
        // progress) and Enter.
        if (m_hWnd != nullptr && IsDialogMessageW(m_hWnd, &message)) continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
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

// A window manager, or a program, that resizes the window asks for its
// smallest size here rather than through WM_SIZING.
void CRendalixDlg::OnGetMinMaxInfo(MINMAXINFO& limits) const {
    if (m_minimumWindow.cx <= 0 || m_minimumWindow.cy <= 0) return;
    limits.ptMinTrackSize = {m_minimumWindow.cx, m_minimumWindow.cy};
}

void CRendalixDlg::OnSizing(RECT& proposed) const {
    CorrectSizingRect(proposed, m_minimumWindow);
}

SIZE CRendalixDlg::WorkArea() const {
    return m_workArea ? *m_workArea : WorkAreaOf(m_hWnd);
}

void CRendalixDlg::FitFontToWorkArea(UINT dpi) {
    const SIZE work = WorkArea();
    const SIZE frame = FrameExtentOf(m_hWnd);
    m_rescaler.Rescale(dpi, {work.cx - frame.cx, work.cy - frame.cy});
}

void CRendalixDlg::ComputeSizes() {
    const SIZE baseUnits = m_rescaler.BaseUnits();
    m_layoutScale = LayoutScaleOfBaseUnits(baseUnits.cx, baseUnits.cy);
    const SIZE frame = FrameExtentOf(m_hWnd);
    m_minimumWindow = FittedWindowSize(m_rescaler.ClientSize(), frame, WorkArea());
    m_minimumClient = {std::max(m_minimumWindow.cx - frame.cx, LONG{0}),
                       std::max(m_minimumWindow.cy - frame.cy, LONG{0})};
}

void CRendalixDlg::FitWindowToMinimum() {
    const SIZE window = WindowSizeOf(m_hWnd);
    if (window.cx == m_minimumWindow.cx && window.cy == m_minimumWindow.cy) return;
    SetWindowPos(m_hWnd, nullptr, 0, 0, m_minimumWindow.cx, m_minimumWindow.cy,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CRendalixDlg::OnDpiChanged(UINT dpi, const RECT& suggested) {
    // In the suggested rectangle first: the frame and the monitor of the new
    // dpi. The old minimum holds no longer, and the new one is not known yet.
    m_minimumWindow = {0, 0};
    SetWindowPos(m_hWnd, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                 suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
    FitFontToWorkArea(dpi);
    ComputeSizes();
    // The suggested rectangle may be smaller than the minimum by rounding,
    // or larger than the new monitor's work area.
    const SIZE window = WindowSizeOf(m_hWnd);
    const SIZE work = WorkArea();
    const SIZE fitted{std::max(std::min(window.cx, work.cx), m_minimumWindow.cx),
                      std::max(std::min(window.cy, work.cy), m_minimumWindow.cy)};
    if (fitted.cx != window.cx || fitted.cy != window.cy) {
        SetWindowPos(m_hWnd, nullptr, 0, 0, fitted.cx, fitted.cy,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    const SIZE client = ClientSizeOf(m_hWnd);
    OnSize(client.cx, client.cy);
    InvalidateRect(m_hWnd, nullptr, TRUE);
}

}  // namespace rendalix::app_win32
