#include "conversion/conversion_run.h"

#include <string>

#include "conversion/result_folder.h"
#include "conversion/static_files.h"
#include "description/description_analysis.h"
#include "description/description_file.h"
#include "document/template_conversion.h"
#include "platform/file_context.h"
#include "platform/path.h"

namespace rendalix::conversion {

namespace {

using description::BookmarkSectionMap;
using description::DescriptionFile;
using document::TemplateOutcome;

// Whether a run is under way on this thread. A front end that pumps messages
// during a run can start another one from inside it; that one is refused.
thread_local bool runUnderWay = false;

class RunUnderWayGuard {
  public:
    RunUnderWayGuard() { runUnderWay = true; }
    ~RunUnderWayGuard() { runUnderWay = false; }
    RunUnderWayGuard(const RunUnderWayGuard&) = delete;
    RunUnderWayGuard& operator=(const RunUnderWayGuard&) = delete;
};

std::u16string DecimalText(std::int32_t number) {
    const std::string digits = std::to_string(number);
    return std::u16string(digits.begin(), digits.end());
}

// "\r\n" + display name + ": ", then lets the front end catch up.
void WriteLogHeader(ConversionHost& host, const std::u16string& displayName) {
    host.AppendToLog(u"\r\n" + displayName + u": ");
    host.RepaintLog();
    host.ScrollLogToEnd();
    host.PumpMessages();
}

void CountOutcome(ConversionHost& host, TemplateOutcome outcome) {
    switch (outcome) {
        case TemplateOutcome::Converted:
            ++host.m_nConverted;
            break;
        case TemplateOutcome::Skipped:
            ++host.m_nSkipped;
            break;
        case TemplateOutcome::Failed:
            ++host.m_nErrors;
            break;
    }
}

// The map and the general properties text are the run's; the analysis
// renews both for every template. The path is copied before the pump, which
// may change the list.
void ConvertOneTemplate(ConversionHost& host, platform::FileContext& files, std::size_t index,
                        const std::u16string& resultFolder, BookmarkSectionMap& map,
                        std::u16string& generalProperties, document::RunSources& sources) {
    const std::u16string descriptionPath = host.TemplateAt(index).second;
    // An entry added while messages were pumped is protected from here on.
    if (const auto identity = files.IdentifyFile(descriptionPath)) sources.insert(*identity);
    const DescriptionFile description = DescriptionFile::Load(files, descriptionPath);
    description::AnalyseDescriptionAndBookmarks(map, description, generalProperties);

    WriteLogHeader(host, host.TemplateAt(index).first);

    const document::TemplateResult result = document::ConvertTemplateDocument(
        files, map, generalProperties, description, resultFolder, sources);
    host.AppendToLog(result.text);
    host.RepaintLog();
    CountOutcome(host, result.outcome);

    // Skipped and failed templates get their static files too.
    CopyStaticFiles(files, resultFolder, description);
}

// The description files of the list: no result of the run may replace one,
// whichever template it belongs to.
document::RunSources DescriptionFilesOf(const ConversionHost& host, platform::FileContext& files) {
    document::RunSources sources;
    for (std::size_t i = 0; i < host.TemplateCount(); ++i) {
        if (const auto identity = files.IdentifyFile(host.TemplateAt(i).second)) {
            sources.insert(*identity);
        }
    }
    return sources;
}

void WriteSummary(ConversionHost& host) {
    host.AppendToLog(u"\r\n----\r\nConversion finished: " + DecimalText(host.m_nConverted) +
                     u" converted successfully, " + DecimalText(host.m_nSkipped) + u" skipped, " +
                     DecimalText(host.m_nErrors) + u" errors");
    host.ScrollLogToEnd();
    host.RepaintLog();
}

}  // namespace

RunStatus RunConversion(ConversionHost& host) {
    if (runUnderWay) return RunStatus::RefusedWhileRunning;
    const RunUnderWayGuard guard;

    std::u16string resultFolder = host.ResultFolderText();
    host.SetLogText(u"Converting polish report templates:");
    if (!CreateFolderPath(resultFolder)) {
        host.SetLogText(u"\r\nFolder for result " + resultFolder + u" can't be created");
        return RunStatus::FolderNotCreated;
    }
    if (!platform::IsPathSeparator(resultFolder.back())) resultFolder += platform::kPathSeparator;

    host.m_nConverted = 0;
    host.m_nErrors = 0;
    host.m_nSkipped = 0;

    // The run's own view of the files, dropped with the run.
    platform::FileContext files;
    BookmarkSectionMap map;
    std::u16string generalProperties;
    document::RunSources sources = DescriptionFilesOf(host, files);
    RunStatus status = RunStatus::Finished;
    // The list's length is asked anew every time: the pump may change it.
    for (std::size_t i = 0; i < host.TemplateCount(); ++i) {
        if (host.StopRequested()) {
            status = RunStatus::Stopped;
            break;
        }
        ConvertOneTemplate(host, files, i, resultFolder, map, generalProperties, sources);
    }
    // The last template's static files are there before the run says it's done.
    files.FinishCopies();
    WriteSummary(host);
    return status;
}

}  // namespace rendalix::conversion
