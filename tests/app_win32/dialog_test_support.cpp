#include "dialog_test_support.h"

#include <commctrl.h>

#include <sstream>

#include "app_win32/resource.h"
#include "app_win32/win_text.h"

namespace rendalix::app_win32::testing {

std::optional<std::u16string> StandInShell::ChooseFolder(HWND owner, const std::u16string& title) {
    owners.push_back(owner);
    folderTitles.push_back(title);
    // An empty queue gives no choice, so a test that queues nothing gets a cancelled dialog.
    if (folderAnswers.empty()) return std::nullopt;
    std::optional<std::u16string> answer = folderAnswers.front();
    folderAnswers.pop_front();
    return answer;
}

std::optional<std::u16string> StandInShell::ChooseFile(HWND owner) {
    owners.push_back(owner);
    // Runs before the queue is looked at, so the hook can act in the middle of the call and even
    // queue the answer.
    if (whileChoosingFile) whileChoosingFile();
    if (fileAnswers.empty()) return std::nullopt;
    std::optional<std::u16string> answer = fileAnswers.front();
    fileAnswers.pop_front();
    return answer;
}

bool StandInShell::OpenFolder(HWND owner, const std::u16string& folder) {
    owners.push_back(owner);
    openedFolders.push_back(folder);
    return openFolderSucceeds;
}

void StandInShell::ShowMessage(HWND owner, const std::u16string& text) {
    owners.push_back(owner);
    messages.push_back(text);
}

void DialogTest::SetUp() {
    INITCOMMONCONTROLSEX controls{};
    controls.dwSize = sizeof(controls);
    controls.dwICC = ICC_WIN95_CLASSES;
    InitCommonControlsEx(&controls);
    DispatchPending();
    dialog.SetShellServices(&shell);
    window = dialog.Create();
    ASSERT_NE(window, nullptr);
    DispatchPending();
}

void DialogTest::TearDown() {
    DispatchPending();
}

HWND DialogTest::Item(int id) const {
    return GetDlgItem(window, id);
}

void DialogTest::Click(int id) const {
    SendMessageW(Item(id), BM_CLICK, 0, 0);
}

void DialogTest::Command(int id) const {
    // Goes straight to the dialog's handler, without the button's own click handling that BM_CLICK
    // in Click sets off.
    SendMessageW(window, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                 reinterpret_cast<LPARAM>(Item(id)));
}

void DialogTest::PostClick(int id) const {
    // Returns before the command is handled; it waits in the queue until some message loop, such
    // as DispatchPending, takes it out.
    PostMessageW(window, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                 reinterpret_cast<LPARAM>(Item(id)));
}

std::u16string DialogTest::Text(int id) const {
    return WindowText(Item(id));
}

void DialogTest::SetText(int id, std::u16string_view text) const {
    app_win32::SetWindowText(Item(id), text);
}

std::vector<std::u16string> DialogTest::ListLines() const {
    HWND list = Item(IDC_TEMPLATE_LIST);
    std::vector<std::u16string> lines;
    const LRESULT count = SendMessageW(list, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        const LRESULT length = SendMessageW(list, LB_GETTEXTLEN, i, 0);
        // LB_GETTEXT also writes a terminating null: a line of 5 characters needs room for 6, and
        // the resize below drops the extra one.
        std::wstring line(static_cast<std::size_t>(length) + 1, L'\0');
        SendMessageW(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(line.data()));
        line.resize(static_cast<std::size_t>(length));
        lines.push_back(ToU16(line));
    }
    return lines;
}

void DialogTest::SelectLine(int index) const {
    SendMessageW(Item(IDC_TEMPLATE_LIST), LB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

void DialogTest::DispatchPending() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

RECT DialogTest::DialogUnits(int x, int y, int width, int height) const {
    // Windows maps a control's position and its size each on its own.
    RECT mapped{x, y, width, height};
    // Mapping edges instead could round differently: with a horizontal base unit of 6, x 1 and
    // width 1 each map to 2, giving a right edge of 4, while edge 2 maps to 3.
    MapDialogRect(window, &mapped);
    return {mapped.left, mapped.top, mapped.left + mapped.right, mapped.top + mapped.bottom};
}

RECT DialogTest::ControlRect(int id) const {
    RECT rect{};
    GetWindowRect(Item(id), &rect);
    // The rectangle is passed as two points, so both corners change from screen to client
    // coordinates.
    MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

SIZE DialogTest::ClientSize() const {
    RECT client{};
    GetClientRect(window, &client);
    return {client.right, client.bottom};
}

std::string Describe(const RECT& rect) {
    // For example, left 10, top 20, right 110, bottom 45 gives "10,20 100x25".
    std::ostringstream text;
    text << rect.left << "," << rect.top << " " << rect.right - rect.left << "x"
         << rect.bottom - rect.top;
    return text.str();
}

}  // namespace rendalix::app_win32::testing
