#pragma once
// The main dialog's behaviour, apart from its widgets: the template list and
// its commands, the result folder commands, and CONVERT! with the host of
// its conversion run. A front end implements DialogView over its widgets,
// owns one DialogCommands over that view, and calls the On... command that
// each button stands for; everything the commands show goes through the view.
//
// The run is driven on the front end's own thread: RunConversion returns
// when the run has ended, and the run calls DialogView::PumpEvents after each
// template's log header, so the window stays usable meanwhile and every
// command, RunConversion and OnClose included, may be called from inside it.
#include <string>
#include <string_view>

#include "conversion/conversion_host.h"
#include "conversion/conversion_run.h"
#include "front_end/dialog_view.h"
#include "front_end/template_list.h"

namespace rendalix::front_end {

class DialogCommands final : public conversion::ConversionHost {
  public:
    // Opens and converts into the platform's default result folder.
    explicit DialogCommands(DialogView& view);
    // The same with another default result folder (for tests).
    DialogCommands(DialogView& view, std::u16string defaultResultFolder);

    DialogCommands(const DialogCommands&) = delete;
    DialogCommands& operator=(const DialogCommands&) = delete;

    // Start-up: the default result folder goes into edit 1004.
    void OnInitDialog();

    // Browse... 1002: a folder chosen in the desktop's folder browser goes
    // into edit 1001 and its ".ini" files replace the list.
    void OnBrowseTemplateFolder();
    // Replaces the list with the ".ini" files of the folder; none selected.
    void FillTemplateList(std::u16string_view folder);
    // Add... 1006: one chosen file of any kind goes to the end of the list,
    // shown by its full path, even when the list holds it already. The
    // selection stays as it was.
    void OnAddTemplate();
    // Delete 1007: removes the selected line and its entry; afterwards no
    // line is selected. Without a selection nothing happens.
    void OnDeleteTemplate();

    // Open 1011: creates the default result folder if needed (whatever edit
    // 1004 shows) and shows it in the desktop's file browser; when it can't
    // be created or shown, a message says so and names the folder.
    void OnOpenResultFolder();
    // The hidden Browse... 1005: a chosen folder goes into edit 1004.
    void OnBrowseResultFolder();

    // CONVERT! 1009: converts every template of the list into the folder
    // that edit 1004 names. After the summary, the log lists what the run
    // left out under "Check these templates:" (see RunFindings), when it
    // left anything out. The button is disabled until the run has ended.
    // A CONVERT! given while a run is under way is refused
    // (RefusedWhileRunning) and leaves the run and the log alone.
    conversion::RunStatus RunConversion();

    // The window is asked to close. True: it may close now. False: a run is
    // under way; it ends after the template in progress, so that nothing is
    // left half-written, and then calls DialogView::EndDialog.
    bool OnClose();

    // The whole log text, as the run wrote it ("\r\n" line breaks).
    const std::u16string& LogText() const { return m_logText; }

    // The template list, in the order of the list box's lines.
    TemplateList m_templates;

    // The conversion run's view of the dialog.
    std::size_t TemplateCount() const override;
    conversion::TemplateEntry TemplateAt(std::size_t index) const override;
    std::u16string ResultFolderText() const override;
    void SetLogText(std::u16string_view text) override;
    void AppendToLog(std::u16string_view text) override;
    void RepaintLog() override;
    void ScrollLogToEnd() override;
    void PumpMessages() override;
    bool StopRequested() const override;

  private:
    DialogView& m_view;
    const std::u16string m_defaultResultFolder;
    std::u16string m_logText;
    bool m_closeRequested = false;
};

}  // namespace rendalix::front_end
