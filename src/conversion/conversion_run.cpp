#include "conversion/conversion_run.h"

#include <optional>
#include <string>
#include <utility>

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

// The log line of a template whose result file may still be getting its name
// while the run reads the next one.
class UnfinishedLine {
  public:
    void Await(document::StartedConversion conversion) { conversion_ = std::move(conversion); }

    // Completes the line, if one is unfinished.
    void Complete(ConversionHost& host) {
        if (!conversion_) return;
        const document::TemplateResult result = std::exchange(conversion_, std::nullopt)->Finish();
        host.AppendToLog(result.text);
        host.RepaintLog();
        CountOutcome(host, result.outcome);
    }

  private:
    std::optional<document::StartedConversion> conversion_;
};

// The map and the general properties text are the run's; the analysis
// renews both for every template. The path is copied before the pump, which
// may change the list. The last template's line is completed once this
// one's description is read, before this one's line begins.
void ConvertOneTemplate(ConversionHost& host, platform::FileContext& files, std::size_t index,
                        const std::u16string& resultFolder, BookmarkSectionMap& map,
                        std::u16string& generalProperties, document::RunSources& sources,
                        UnfinishedLine& line) {
    const std::u16string descriptionPath = host.TemplateAt(index).second;
    // An entry added while messages were pumped is protected from here on.
    if (const auto identity = files.IdentifyFile(descriptionPath)) sources.insert(*identity);
    const DescriptionFile description = DescriptionFile::Load(files, descriptionPath);
    description::AnalyseDescriptionAndBookmarks(map, description, generalProperties);

    line.Complete(host);
    WriteLogHeader(host, host.TemplateAt(index).first);
    line.Await(document::StartTemplateConversion(files, map, generalProperties, description,
                                                 resultFolder, sources));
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
    UnfinishedLine line;
    try {
        // The list's length is asked anew every time: the pump may change it.
        for (std::size_t i = 0; i < host.TemplateCount(); ++i) {
            if (host.StopRequested()) {
                status = RunStatus::Stopped;
                break;
            }
            ConvertOneTemplate(host, files, i, resultFolder, map, generalProperties, sources, line);
        }
    } catch (...) {
        // What the run has done stays in the log, as far as it can be told.
        try {
            line.Complete(host);
        } catch (...) {
        }
        throw;
    }
    line.Complete(host);
    // The last template's files are there before the run says it's done.
    files.FinishCopies();
    WriteSummary(host);
    return status;
}

}  // namespace rendalix::conversion
