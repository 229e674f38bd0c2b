#pragma once
// The main dialog created without a modal loop and driven by control id, as
// the user's clicks reach it: button clicks, list-box and edit messages, and
// texts read back. The shell's dialogs are replaced by stand-ins.
#include <windows.h>

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app_win32/rendalix_dlg.h"
#include "app_win32/shell_services.h"
#include "gtest/gtest.h"

namespace rendalix::app_win32::testing {

// Answers queued by the test; every call is recorded.
class StandInShell final : public ShellServices {
  public:
    std::optional<std::u16string> ChooseFolder(HWND owner, const std::u16string& title) override;
    std::optional<std::u16string> ChooseFile(HWND owner) override;
    bool OpenFolder(HWND owner, const std::u16string& folder) override;
    void ShowMessage(HWND owner, const std::u16string& text) override;

    // Empty queue: the user cancels.
    std::deque<std::optional<std::u16string>> folderAnswers;
    std::deque<std::optional<std::u16string>> fileAnswers;
    bool openFolderSucceeds = true;
    // Runs inside the command, before the answer is given.
    std::function<void()> whileChoosingFile;

    std::vector<std::u16string> folderTitles;
    std::vector<std::u16string> openedFolders;
    std::vector<std::u16string> messages;
    std::vector<HWND> owners;
};

class DialogTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    HWND Item(int id) const;
    // A click on a visible button, as the mouse gives it.
    void Click(int id) const;
    // The button's command without a click (hidden buttons).
    void Command(int id) const;
    // A click that waits in the message queue for the next pump.
    void PostClick(int id) const;
    std::u16string Text(int id) const;
    void SetText(int id, std::u16string_view text) const;
    std::vector<std::u16string> ListLines() const;
    void SelectLine(int index) const;
    // Dispatches every message waiting in the thread's queue.
    static void DispatchPending();

    // A rectangle in dialog units, in pixels of this dialog.
    RECT DialogUnits(int x, int y, int width, int height) const;
    // The control's rectangle in the dialog's client coordinates.
    RECT ControlRect(int id) const;
    SIZE ClientSize() const;

    StandInShell shell;
    CRendalixDlg dialog;
    HWND window = nullptr;
};

std::string Describe(const RECT& rect);

}  // namespace rendalix::app_win32::testing
