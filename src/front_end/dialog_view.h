#pragma once
// What the main dialog's behaviour asks of a front end: its controls, the
// desktop's dialogs and file browser, and its event loop. The Qt dialog and
// the Win32 dialog each implement it over their own widgets; the behaviour
// itself (front_end::DialogCommands) knows no toolkit.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "front_end/folder_message.h"

namespace rendalix::front_end {

class DialogView {
  public:
    virtual ~DialogView() = default;

    // Edit 1001: the template folder last chosen with Browse... 1002.
    virtual void SetTemplateFolderText(std::u16string_view folder) = 0;

    // List box 1003, one line per template, in list order. Replacing the
    // lines leaves none selected; appending one leaves the selection as it is.
    virtual void SetListLines(const std::vector<std::u16string>& lines) = 0;
    virtual void AppendListLine(std::u16string_view line) = 0;
    virtual void RemoveListLine(std::size_t index) = 0;
    // The selected line, or nothing when no line is selected.
    virtual std::optional<std::size_t> SelectedListLine() const = 0;
    virtual void ClearListSelection() = 0;

    // Edit 1004: the result folder a run converts into.
    virtual std::u16string ResultFolderText() const = 0;
    virtual void SetResultFolderText(std::u16string_view folder) = 0;

    // Log 1010. The texts use "\r\n" for line breaks; a front end whose
    // widget wants other line breaks converts them.
    virtual void SetLogText(std::u16string_view text) = 0;
    // Appends at the end of the log. The Qt dialog leaves the user's
    // selection alone; the Win32 one puts the caret after the new text.
    virtual void AppendToLog(std::u16string_view text) = 0;
    virtual void RepaintLog() = 0;
    virtual void ScrollLogToEnd() = 0;

    // CONVERT! 1009: disabled while a run is under way.
    virtual void SetConvertEnabled(bool enabled) = 0;

    // The desktop's folder browser with that title: the chosen folder, or
    // nothing when it was cancelled.
    virtual std::optional<std::u16string> ChooseFolder(std::u16string_view title) = 0;
    // The desktop's file-open dialog, every file shown, one file chosen: its
    // full path, or nothing when it was cancelled.
    virtual std::optional<std::u16string> ChooseFile() = 0;
    // Shows the folder in the desktop's file browser; false when nothing
    // could show it. A front end whose file browser answers only later says
    // so itself, with FolderCannotBeShown, and returns true.
    virtual bool OpenFolder(const std::u16string& folder) = 0;
    // A modal message box titled "Rendalix" with the message's text; the
    // folder's path can be selected and copied where the toolkit allows it.
    virtual void ShowFolderMessage(const FolderMessage& message) = 0;

    // Processes the events that are pending and returns at once; the
    // commands above may run meanwhile.
    virtual void PumpEvents() = 0;
    // Ends the dialog; called when a close that came during a run may take
    // effect.
    virtual void EndDialog() = 0;
};

}  // namespace rendalix::front_end
