#pragma once
// What the dialog asks of the Windows shell: the folder browser, the
// file-open dialog, the file browser showing a folder, and a message box.
// Tests put stand-ins in its place, since the shell's dialogs are modal.
#include <windows.h>

#include <optional>
#include <string>

namespace rendalix::app_win32 {

class ShellServices {
  public:
    virtual ~ShellServices() = default;

    // The folder the user picked, or nothing when the browser was cancelled
    // or the pick has no file-system path.
    virtual std::optional<std::u16string> ChooseFolder(HWND owner, const std::u16string& title) = 0;
    // One file of any kind, or nothing when the dialog was cancelled.
    virtual std::optional<std::u16string> ChooseFile(HWND owner) = 0;
    // Shows the folder in the shell's file browser; false when the shell
    // could not.
    virtual bool OpenFolder(HWND owner, const std::u16string& folder) = 0;
    // A warning whose text the user can copy (Ctrl+C in a message box).
    virtual void ShowMessage(HWND owner, const std::u16string& text) = 0;
};

// The shell's own dialogs and file browser.
class WindowsShellServices final : public ShellServices {
  public:
    std::optional<std::u16string> ChooseFolder(HWND owner, const std::u16string& title) override;
    std::optional<std::u16string> ChooseFile(HWND owner) override;
    bool OpenFolder(HWND owner, const std::u16string& folder) override;
    void ShowMessage(HWND owner, const std::u16string& text) override;
};

}  // namespace rendalix::app_win32
