/*
 * Carries out the dialog's commands by changing the template list and the log text kept here and
 * passing the same change on to the view. For a run it hands itself to conversion::RunConversion
 * as the host, so the run reads its templates and result folder and writes its log through the
 * overrides at the end. The run pumps events, so a command can arrive halfway through it;
 * m_closeRequested then carries a close from OnClose to StopRequested and on to the end of
 * RunConversion.
 */
#include "front_end/dialog_commands.h"

#include <utility>

#include "conversion/result_folder.h"
#include "front_end/run_findings.h"

namespace rendalix::front_end {

namespace {

// A run under way, as the dialog knows and shows it: the flag set and
// CONVERT! disabled from the start of the run to its end, on every way out.
// CONVERT! stays disabled for as long as one of these lives.
class ConvertDisabled {
  public:
    explicit ConvertDisabled(DialogView& view) : m_view(view) { m_view.SetConvertEnabled(false); }
    ~ConvertDisabled() { m_view.SetConvertEnabled(true); }
    // A copy would enable the button again at its own end, while the run still went on.
    ConvertDisabled(const ConvertDisabled&) = delete;
    ConvertDisabled& operator=(const ConvertDisabled&) = delete;

  private:
    DialogView& m_view;
};

}  // namespace

DialogCommands::DialogCommands(DialogView& view)
    : DialogCommands(view, conversion::GetDefaultResultFolder()) {}

// Only stores its arguments and calls nothing on the view; the folder reaches the edit with
// OnInitDialog.
DialogCommands::DialogCommands(DialogView& view, std::u16string defaultResultFolder)
    : m_view(view), m_defaultResultFolder(std::move(defaultResultFolder)) {}

void DialogCommands::OnInitDialog() {
    m_view.SetResultFolderText(m_defaultResultFolder);
}

// ---- Template list ----

void DialogCommands::OnBrowseTemplateFolder() {
    const std::optional<std::u16string> folder = m_view.ChooseFolder(u"Select template folder");
    if (!folder) return;
    m_view.SetTemplateFolderText(*folder);
    FillTemplateList(*folder);
}

void DialogCommands::FillTemplateList(std::u16string_view folder) {
    m_templates = TemplatesOfFolder(folder);
    m_view.SetListLines(ListLines(m_templates));
}

void DialogCommands::OnAddTemplate() {
    std::optional<std::u16string> file = m_view.ChooseFile();
    if (!file) return;
    m_templates.push_back(AddedTemplate(std::move(*file)));
    m_view.AppendListLine(m_templates.back().first);
}

void DialogCommands::OnDeleteTemplate() {
    const std::optional<std::size_t> selected = m_view.SelectedListLine();
    // Entries and list lines are matched by index alone, so both lose the same one: with lines A,
    // B, C and 1 selected, C becomes 1 in both.
    if (!RemoveSelectedTemplate(m_templates, selected)) return;
    m_view.RemoveListLine(*selected);
    m_view.ClearListSelection();
}

// ---- Result folder ----

void DialogCommands::OnOpenResultFolder() {
    if (!conversion::CreateFolderPath(m_defaultResultFolder)) {
        m_view.ShowFolderMessage(FolderCannotBeCreated(m_defaultResultFolder));
        return;
    }
    if (!m_view.OpenFolder(m_defaultResultFolder)) {
        m_view.ShowFolderMessage(FolderCannotBeShown(m_defaultResultFolder));
    }
}

void DialogCommands::OnBrowseResultFolder() {
    const std::optional<std::u16string> folder =
        m_view.ChooseFolder(u"Select folder for converted templates");
    if (folder) m_view.SetResultFolderText(*folder);
}

// ---- Conversion run ----

conversion::RunStatus DialogCommands::RunConversion() {
    if (RunUnderWay()) return conversion::RunStatus::RefusedWhileRunning;
    conversion::RunStatus status;
    {
        const ConvertDisabled disabled(m_view);
        RunFindings findings;
        conversion::RunOptions options;
        options.observer = &findings;
        status = conversion::RunConversion(*this, options);
        // A run that ended in any other way gets no findings block. The block goes through
        // AppendToLog, so LogText holds it too.
        if (status == conversion::RunStatus::Finished && !findings.Lines().empty()) {
            AppendToLog(findings.LogBlock());
            ScrollLogToEnd();
            RepaintLog();
        }
    }
    // By now the inner block has ended and CONVERT! is enabled again. The flag is cleared as it is
    // read, since one left set would make StopRequested true for the next run.
    if (std::exchange(m_closeRequested, false)) m_view.EndDialog();
    return status;
}

bool DialogCommands::OnClose() {
    if (!RunUnderWay()) return true;
    m_closeRequested = true;
    return false;
}

std::size_t DialogCommands::TemplateCount() const {
    return m_templates.size();
}

conversion::TemplateEntry DialogCommands::TemplateAt(std::size_t index) const {
    // Returned by value, so the run's entry outlives a change to the list made while events are
    // pumped. An index past the end throws std::out_of_range.
    return m_templates.at(index);
}

std::u16string DialogCommands::ResultFolderText() const {
    return m_view.ResultFolderText();
}

void DialogCommands::SetLogText(std::u16string_view text) {
    m_logText.assign(text);
    m_view.SetLogText(text);
}

void DialogCommands::AppendToLog(std::u16string_view text) {
    m_logText.append(text);
    m_view.AppendToLog(text);
}

void DialogCommands::RepaintLog() {
    m_view.RepaintLog();
}

void DialogCommands::ScrollLogToEnd() {
    m_view.ScrollLogToEnd();
}

void DialogCommands::PumpMessages() {
    m_view.PumpEvents();
}

bool DialogCommands::StopRequested() const {
    return m_closeRequested;
}

}  // namespace rendalix::front_end
