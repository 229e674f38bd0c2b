// rendalix-small.exe itself: it opens the main dialog with its controls and
// the default result folder, and ends with exit code 0 when it is closed.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "app_win32/resource.h"
#include "app_win32/win_text.h"
#include "conversion/result_folder.h"

namespace rendalix::app_win32 {
namespace {

// Carries the wanted process id into FindDialogOfProcess and the window back out, through the
// LPARAM of EnumWindows.
struct WindowSearch {
    DWORD process;
    HWND found = nullptr;
};

// The process id alone isn't enough, as a program may own other top-level windows. Only a visible
// one with a CONVERT! button counts, and FALSE then ends the search.
BOOL CALLBACK FindDialogOfProcess(HWND candidate, LPARAM search) {
    auto* wanted = reinterpret_cast<WindowSearch*>(search);
    DWORD process = 0;
    GetWindowThreadProcessId(candidate, &process);
    if (process != wanted->process || !IsWindowVisible(candidate)) return TRUE;
    if (GetDlgItem(candidate, IDC_CONVERT) == nullptr) return TRUE;
    wanted->found = candidate;
    return FALSE;
}

// The text of another program's control, which only a message can ask for.
std::u16string ControlText(HWND control) {
    wchar_t text[1024] = {};
    SendMessageW(control, WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(text));
    return ToU16(text);
}

TEST(RendalixSmallProgram, OpensTheDialogAndEndsWhenItIsClosed) {
    const std::string program = RENDALIX_SMALL_PROGRAM;
    // The quotes keep a path with spaces together as one program name. CreateProcessW may write
    // into the command line, so it gets the string's own buffer and not a literal.
    std::wstring commandLine = L"\"" + std::wstring(program.begin(), program.end()) + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION started{};
    ASSERT_TRUE(CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                               nullptr, &startup, &started));

    WindowSearch search{started.dwProcessId};
    // Looks up to 400 times with 25 ms between, so the program has about ten seconds to show its
    // dialog.
    for (int i = 0; i < 400 && search.found == nullptr; ++i) {
        EnumWindows(FindDialogOfProcess, reinterpret_cast<LPARAM>(&search));
        if (search.found == nullptr) Sleep(25);
    }
    if (search.found != nullptr) {
        EXPECT_EQ(WindowText(search.found), u"Rendalix");
        for (const int id :
             {IDC_TEMPLATE_FOLDER, IDC_BROWSE_TEMPLATE_FOLDER, IDC_TEMPLATE_LIST, IDC_RESULT_FOLDER,
              IDC_BROWSE_RESULT_FOLDER, IDC_ADD_TEMPLATE, IDC_DELETE_TEMPLATE, IDC_CONVERT,
              IDC_CONVERSION_LOG, IDC_OPEN_RESULT_FOLDER}) {
            EXPECT_NE(GetDlgItem(search.found, id), nullptr) << id;
        }
        EXPECT_EQ(ControlText(GetDlgItem(search.found, IDC_RESULT_FOLDER)),
                  conversion::GetDefaultResultFolder());
        // Posted, not sent, so the test doesn't wait inside the other program's handler; the wait
        // for its end below has a limit.
        PostMessageW(search.found, WM_CLOSE, 0, 0);
    }
    // If no dialog was found, no WM_CLOSE was posted, and a program still running is terminated
    // after 20 seconds, so that it doesn't outlive the test.
    const bool ended = WaitForSingleObject(started.hProcess, 20000) == WAIT_OBJECT_0;
    if (!ended) TerminateProcess(started.hProcess, 1);
    DWORD exitCode = 1;
    GetExitCodeProcess(started.hProcess, &exitCode);
    CloseHandle(started.hThread);
    CloseHandle(started.hProcess);
    // Stands after the clean-up on purpose: a failing ASSERT leaves the test at once, and the
    // handles would stay open.
    ASSERT_NE(search.found, nullptr) << "no dialog window appeared";
    EXPECT_TRUE(ended);
    EXPECT_EQ(exitCode, 0u);
}

}  // namespace
}  // namespace rendalix::app_win32
