// Pictures of the Windows dialog for looking at it without Windows: run
// under Wine with a desktop window on a virtual X screen (see
// scripts/screenshot-windows-dialog). It shows the dialog in each state,
// with its About box, its folder message and the shell's folder browser
// and file-open dialog, and saves each as a PNG file,
// the window alone (frame included) and the whole Wine desktop.
//
//   rendalix_win32_screenshot.exe TEMPLATES_FOLDER OUTPUT_FOLDER
// clang-format off
#include <windows.h>
#include <commctrl.h>
#include <shlobj.h>
// clang-format on

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app_win32/rendalix_dlg.h"
#include "app_win32/resource.h"
#include "app_win32/shell_services.h"
#include "app_win32/win_text.h"
#include "png_file.h"

namespace rendalix::app_win32::testing {
namespace {

// The shell's dialogs answered at once: the folder given on the command
// line, no file, and no file browser (so that the folder message shows).
class PicturingShell final : public ShellServices {
  public:
    explicit PicturingShell(std::u16string folder) : m_folder(std::move(folder)) {}
    std::optional<std::u16string> ChooseFolder(HWND, const std::u16string&) override {
        return m_folder;
    }
    std::optional<std::u16string> ChooseFile(HWND) override { return std::nullopt; }
    bool OpenFolder(HWND, const std::u16string&) override { return false; }
    void ShowMessage(HWND owner, const std::u16string& text) override {
        WindowsShellServices().ShowMessage(owner, text);
    }

  private:
    std::u16string m_folder;
};

std::filesystem::path g_output;

// Lets the window repaint and the X server catch up.
void Settle() {
    for (int i = 0; i < 20; ++i) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        Sleep(25);
    }
}

// The pixels of an area of the screen as they stand, top row first, as
// 0xRRGGBB.
std::vector<std::uint32_t> ScreenPixels(const RECT& area) {
    const int width = area.right - area.left;
    const int height = area.bottom - area.top;
    if (width <= 0 || height <= 0) return {};
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // rows top down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width, height, screen, area.left, area.top, SRCCOPY);
    GdiFlush();
    const auto* first = static_cast<const std::uint32_t*>(bits);
    std::vector<std::uint32_t> pixels(first, first + static_cast<std::size_t>(width) * height);
    for (std::uint32_t& pixel : pixels) pixel &= 0xFFFFFF;
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return pixels;
}

void SavePixels(const std::vector<std::uint32_t>& pixels, const RECT& area,
                const std::string& name) {
    if (pixels.empty()) return;
    std::vector<std::uint8_t> rgb;
    rgb.reserve(pixels.size() * 3);
    for (const std::uint32_t pixel : pixels) {
        rgb.push_back(static_cast<std::uint8_t>(pixel >> 16));
        rgb.push_back(static_cast<std::uint8_t>(pixel >> 8));
        rgb.push_back(static_cast<std::uint8_t>(pixel));
    }
    const std::filesystem::path file = g_output / (name + ".png");
    if (!WritePng(file, area.right - area.left, area.bottom - area.top, rgb)) {
        std::fprintf(stderr, "can't write %s\n", file.string().c_str());
    }
}

void SaveArea(const RECT& area, const std::string& name) {
    SavePixels(ScreenPixels(area), area, name);
}

// Larger by 200 x 120 pixels, or as much as the work area allows, and
// inside it: a window beyond the screen's edge can't be pictured.
void MakeLarger(HWND window) {
    RECT rect{};
    GetWindowRect(window, &rect);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor);
    const RECT& work = monitor.rcWork;
    const LONG width = std::min(rect.right - rect.left + 200, work.right - work.left);
    const LONG height = std::min(rect.bottom - rect.top + 120, work.bottom - work.top);
    const LONG left = std::max(work.left, std::min(rect.left, work.right - width));
    const LONG top = std::max(work.top, std::min(rect.top, work.bottom - height));
    SetWindowPos(window, nullptr, left, top, width, height, SWP_NOZORDER);
}

// The window alone and the whole screen.
void Save(HWND window, const std::string& name) {
    RedrawWindow(window, nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    Settle();
    RECT rect{};
    GetWindowRect(window, &rect);
    SaveArea(rect, name);
    SaveArea({0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)},
             "screen-" + name);
}

// A modal window of the thread (the About box, a message box) is pictured
// and closed from a timer that its modal loop dispatches.
std::string g_modalName;
int g_closeWith = IDOK;
// A folder for the shell's folder browser to select before it is closed,
// and whether it did.
std::wstring g_pickFolder;
bool g_picked = false;
HWND g_mainWindow = nullptr;

// The text of the tree item the folder browser has selected.
std::wstring SelectedTreeItem(HWND browser) {
    HWND tree = FindWindowExW(browser, nullptr, WC_TREEVIEWW, nullptr);
    if (tree == nullptr) return {};
    const auto item =
        reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_CARET, 0));
    if (item == nullptr) return {};
    wchar_t text[MAX_PATH] = {};
    TVITEMW query{};
    query.mask = TVIF_TEXT;
    query.hItem = item;
    query.pszText = text;
    query.cchTextMax = MAX_PATH;
    SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&query));
    return text;
}

// Asks the browser to select the folder until its tree shows it selected:
// asked too early, while the browser still fills its tree, it stays on
// the desktop.
bool SelectInFolderBrowser(HWND browser, const std::wstring& folder) {
    const std::wstring name = std::filesystem::path(folder).filename().wstring();
    for (int attempt = 0; attempt < 20; ++attempt) {
        SendMessageW(browser, BFFM_SETSELECTIONW, TRUE, reinterpret_cast<LPARAM>(folder.c_str()));
        Settle();
        if (SelectedTreeItem(browser) == name) return true;
    }
    return false;
}

BOOL CALLBACK PictureModal(HWND candidate, LPARAM found) {
    wchar_t className[16] = {};
    GetClassNameW(candidate, className, 16);
    if (candidate == g_mainWindow || !IsWindowVisible(candidate) ||
        std::wstring_view(className) != L"#32770") {
        return TRUE;
    }
    *reinterpret_cast<bool*>(found) = true;
    if (!g_pickFolder.empty()) {
        g_picked = SelectInFolderBrowser(candidate, g_pickFolder);
        if (!g_picked) {
            std::fprintf(stderr, "the folder browser did not select %ls\n", g_pickFolder.c_str());
            PostMessageW(candidate, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
            return FALSE;
        }
    }
    Save(candidate, g_modalName);
    PostMessageW(candidate, WM_COMMAND, MAKEWPARAM(g_closeWith, BN_CLICKED), 0);
    return FALSE;
}

// Again and again until the modal window shows.
void CALLBACK PictureModalWindow(HWND, UINT, UINT_PTR timer, DWORD) {
    // Picturing pumps messages, so the timer is stopped first and started
    // again when the window isn't there yet.
    KillTimer(nullptr, timer);
    bool found = false;
    EnumThreadWindows(GetCurrentThreadId(), PictureModal, reinterpret_cast<LPARAM>(&found));
    if (!found) SetTimer(nullptr, 0, 300, PictureModalWindow);
}

void WhileModal(const std::string& name, int closeWith = IDOK) {
    g_modalName = name;
    g_closeWith = closeWith;
    SetTimer(nullptr, 0, 300, PictureModalWindow);
}

void Click(HWND window, int id) {
    SendMessageW(window, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(window, id)));
}

// The log during a long run, as the run's own drawing left it, compared
// with the same log drawn afresh: a line drawn twice or a stale caret makes
// them differ. Looked at whenever the run is about to add to it, that is
// after the run's message pump has painted or after the previous addition
// was drawn.
struct RunWatch {
    int looks = 0;
    int differing = 0;
};
RunWatch g_runWatch;

// Wine draws into a surface of its own and copies it to the screen when
// the thread waits for messages (a look at the queue that finds one does
// not): wait a few times, without taking any message, before picturing.
void FlushDrawingToScreen() {
    for (int i = 0; i < 3; ++i) {
        MsgWaitForMultipleObjectsEx(0, nullptr, 0, QS_ALLINPUT, 0);
        Sleep(10);
    }
}

void LookAtTheLog(HWND log) {
    // A log still waiting to be painted (just after the run set its first
    // line) is not what stays on the screen.
    if (GetUpdateRect(log, nullptr, FALSE)) return;
    RECT area{};
    GetWindowRect(log, &area);
    FlushDrawingToScreen();
    const std::vector<std::uint32_t> asDrawn = ScreenPixels(area);
    if (g_runWatch.looks == 160) SavePixels(asDrawn, area, "log-during-run");
    RedrawWindow(log, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_UPDATENOW);
    FlushDrawingToScreen();
    const std::vector<std::uint32_t> redrawn = ScreenPixels(area);
    ++g_runWatch.looks;
    if (redrawn == asDrawn) return;
    std::printf("look %d: the log (%d lines, line %d at the top) drawn unlike a fresh drawing\n",
                g_runWatch.looks, static_cast<int>(SendMessageW(log, EM_GETLINECOUNT, 0, 0)),
                static_cast<int>(SendMessageW(log, EM_GETFIRSTVISIBLELINE, 0, 0)));
    if (g_runWatch.differing++ == 0) {
        SavePixels(asDrawn, area, "log-during-run-as-drawn");
        SavePixels(redrawn, area, "log-during-run-redrawn");
    }
}

LRESULT CALLBACK WatchTheLog(HWND log, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                             DWORD_PTR) {
    if (message == EM_REPLACESEL) LookAtTheLog(log);
    return DefSubclassProc(log, message, wParam, lParam);
}

// A folder of `count` templates t000.ini, t001.ini, ... sharing one document.
void WriteLongRun(const std::filesystem::path& folder, int count) {
    std::filesystem::create_directories(folder);
    FILE* document = _wfopen((folder / "t.rtf").c_str(), L"wb");
    if (document == nullptr) return;
    std::fputs("{\\rtf1 {\\*\\bkmkstart A}x{\\*\\bkmkend A}}", document);
    std::fclose(document);
    for (int i = 0; i < count; ++i) {
        wchar_t name[16];
        swprintf(name, 16, L"t%03d.ini", i);
        FILE* description = _wfopen((folder / name).c_str(), L"wb");
        if (description == nullptr) return;
        std::fputs(
            "[General]\r\nReportType=PolishRTF\r\n[FileNames]\r\nTemplateRTF=t.rtf\r\n"
            "[A]\r\nField=X\r\n",
            description);
        std::fclose(description);
    }
}

// Converts a long list while the log is looked at again and again, and
// says how often the log as drawn differed from the log drawn afresh.
void PictureALongRun(CRendalixDlg& dialog, HWND window, const std::filesystem::path& output) {
    const std::filesystem::path folder = output / "long-run";
    WriteLongRun(folder, 150);
    dialog.Commands().FillTemplateList(ToU16(folder.wstring()));
    g_runWatch = RunWatch{};
    HWND log = GetDlgItem(window, IDC_CONVERSION_LOG);
    SetWindowSubclass(log, WatchTheLog, 1, 0);
    Click(window, IDC_CONVERT);
    RemoveWindowSubclass(log, WatchTheLog, 1);
    Save(window, "dialog-long-run");
    std::printf(
        "long run: the log was looked at %d times, %d of them drawn unlike a fresh drawing\n",
        g_runWatch.looks, g_runWatch.differing);
}

int Run(const std::u16string& templates, const std::filesystem::path& output) {
    g_output = output;
    std::filesystem::create_directories(output);
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);

    PicturingShell shell(templates);
    CRendalixDlg dialog;
    dialog.SetShellServices(&shell);
    HWND window = dialog.Create();
    if (window == nullptr) return 1;
    g_mainWindow = window;
    bool failed = false;
    Save(window, "dialog-opened");

    Click(window, IDC_BROWSE_TEMPLATE_FOLDER);
    SendDlgItemMessageW(window, IDC_TEMPLATE_LIST, LB_SETCURSEL, 1, 0);
    Save(window, "dialog-list");

    const std::filesystem::path results = output / "results";
    dialog.SetResultFolderText(ToU16(results.wstring()));
    Click(window, IDC_CONVERT);
    Save(window, "dialog-converted");

    RECT rect{};
    GetWindowRect(window, &rect);
    MakeLarger(window);
    Save(window, "dialog-larger");
    SetWindowPos(window, nullptr, rect.left, rect.top, rect.right - rect.left,
                 rect.bottom - rect.top, SWP_NOZORDER);

    PictureALongRun(dialog, window, output);

    WhileModal("about");
    SendMessageW(window, WM_SYSCOMMAND, IDM_ABOUTBOX, 0);

    WhileModal("message");
    Click(window, IDC_OPEN_RESULT_FOLDER);

    // The shell's own folder browser picks the templates folder, which is
    // then converted; the shell's file-open dialog is cancelled.
    dialog.SetShellServices(nullptr);
    dialog.Commands().FillTemplateList(u"");
    SendDlgItemMessageW(window, IDC_CONVERSION_LOG, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L""));
    g_pickFolder = std::wstring(templates.begin(), templates.end());
    WhileModal("folder-browser", IDOK);
    Click(window, IDC_BROWSE_TEMPLATE_FOLDER);
    g_pickFolder.clear();
    // Only a run of the folder the browser really picked is pictured.
    const std::u16string picked = WindowText(GetDlgItem(window, IDC_TEMPLATE_FOLDER));
    if (!g_picked || picked != templates) {
        std::fprintf(stderr, "the folder browser picked \"%ls\", not %ls\n",
                     std::wstring(picked.begin(), picked.end()).c_str(),
                     std::wstring(templates.begin(), templates.end()).c_str());
        failed = true;
    } else {
        Click(window, IDC_CONVERT);
        Save(window, "dialog-picked-with-the-shell");
    }
    WhileModal("file-dialog", IDCANCEL);
    Click(window, IDC_ADD_TEMPLATE);

    DestroyWindow(window);
    return failed ? 1 : 0;
}

}  // namespace
}  // namespace rendalix::app_win32::testing

int wmain(int argc, wchar_t** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: rendalix_win32_screenshot TEMPLATES_FOLDER OUTPUT_FOLDER\n");
        return 2;
    }
    return rendalix::app_win32::testing::Run(rendalix::app_win32::ToU16(argv[1]),
                                             std::filesystem::path(argv[2]));
}
