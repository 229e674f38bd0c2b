#include "conversion/conversion_run.h"

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <utility>

#include "conversion/result_folder.h"
#include "conversion/static_files.h"
#include "description/description_analysis.h"
#include "description/description_file.h"
#include "document/template_conversion.h"
#include "platform/file_context.h"
#include "platform/folder_lock.h"
#include "platform/path.h"
#include "platform/program_location.h"

namespace rendalix::conversion {

// Marks the host's run as under way for as long as it lives.
class RunUnderWayGuard {
  public:
    explicit RunUnderWayGuard(ConversionHost& host) : host_(host) { host_.m_runUnderWay = true; }
    ~RunUnderWayGuard() { host_.m_runUnderWay = false; }
    RunUnderWayGuard(const RunUnderWayGuard&) = delete;
    RunUnderWayGuard& operator=(const RunUnderWayGuard&) = delete;

  private:
    ConversionHost& host_;
};

namespace {

using description::BookmarkSectionMap;
using description::DescriptionFile;
using document::TemplateOutcome;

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
                        document::RunSettings& run, BookmarkSectionMap& map,
                        description::GeneralPropertiesText& generalProperties,
                        RunObserver* observer) {
    const std::u16string descriptionPath = host.TemplateAt(index).second;
    std::optional<TemplateFacts> facts;
    if (observer != nullptr) facts.emplace();
    document::DocumentFacts* const documentFacts = facts ? &facts->document : nullptr;
    const DescriptionFile description = DescriptionFile::Load(files, descriptionPath);
    // An entry added while messages were pumped is protected from here on.
    if (description.Identity()) run.sources.Add(*description.Identity());
    description::AnalyseDescriptionAndBookmarks(map, description, generalProperties,
                                                facts ? &facts->pictures : nullptr);

    const std::u16string displayName = host.TemplateAt(index).first;
    WriteLogHeader(host, displayName);
    const document::TemplateResult result =
        description.Unreadable()
            ? document::TemplateResult{document::TemplateOutcome::Failed,
                                       u"failed (error reading description file " +
                                           descriptionPath + u")",
                                       description.ReadError()}
            : document::ConvertTemplateDocument(files, run, map, generalProperties, description,
                                                documentFacts);
    host.AppendToLog(result.text);
    host.RepaintLog();
    CountOutcome(host, result.outcome);
    // Skipped and failed templates get their static files too.
    CopyStaticFiles(files, run.resultFolder, description, facts ? &facts->staticFiles : nullptr);
    if (!facts) return;
    facts->displayName = displayName;
    facts->descriptionPath = descriptionPath;
    facts->outcome = result.outcome;
    facts->reason = result.text;
    facts->why = result.why;
    observer->TemplateDone(*facts);
}

// Every file the templates of the list read: their description files, their
// documents and the sources of their static files. No result of the run may
// replace one, whichever template it belongs to and whatever the order.
document::RunSources::Files SourcesOf(const ConversionHost& host, platform::FileContext& files,
                                      const std::u16string& programPath) {
    document::RunSources::Files sources;
    const auto add = [&](std::u16string_view path) {
        if (const auto identity = files.IdentifyFile(path)) sources.insert(*identity);
    };
    for (std::size_t i = 0; i < host.TemplateCount(); ++i) {
        const std::u16string descriptionPath = host.TemplateAt(i).second;
        add(descriptionPath);
        const DescriptionFile description = DescriptionFile::Load(files, descriptionPath);
        for (const std::u16string& path : document::TemplateDocumentPaths(description, programPath))
            add(path);
        for (const std::u16string& path : StaticFileSources(files, description)) add(path);
    }
    return sources;
}

// How often a run waiting for another one's result folder tries its lock
// again; the front end processes its events in between.
constexpr std::chrono::milliseconds kLockRetryInterval{20};

// Takes the result folder's lock for the run. While another run holds it,
// the log says so once and the run waits, letting the front end process its
// events; false when the host asks to stop meanwhile. A folder that can't be
// locked at all (no locks on its file system) is converted into all the same.
bool LockResultFolder(ConversionHost& host, platform::FolderLock& lock,
                      const std::u16string& folderText, const std::u16string& folder) {
    if (lock.TryTake(folder) != platform::FolderLockAttempt::HeldElsewhere) return true;
    host.AppendToLog(u"\r\nWaiting for another conversion into " + folderText + u"\u2026");
    host.RepaintLog();
    host.ScrollLogToEnd();
    do {
        host.PumpMessages();
        if (host.StopRequested()) return false;
        std::this_thread::sleep_for(kLockRetryInterval);
    } while (lock.TryTake(folder) == platform::FolderLockAttempt::HeldElsewhere);
    return true;
}

void WriteSummary(ConversionHost& host) {
    host.AppendToLog(u"\r\n----\r\nConversion finished: " + DecimalText(host.m_nConverted) +
                     u" converted successfully, " + DecimalText(host.m_nSkipped) + u" skipped, " +
                     DecimalText(host.m_nErrors) + u" errors");
    host.ScrollLogToEnd();
    host.RepaintLog();
}

}  // namespace

RunStatus RunConversion(ConversionHost& host, const RunOptions& options) {
    if (host.RunUnderWay()) return RunStatus::RefusedWhileRunning;
    const RunUnderWayGuard guard(host);

    const std::u16string resultFolderText = host.ResultFolderText();
    std::u16string resultFolder = resultFolderText;
    host.SetLogText(u"Converting polish report templates:");
    if (!CreateFolderPath(resultFolder)) {
        host.SetLogText(u"\r\nFolder for result " + resultFolder + u" can't be created");
        return RunStatus::FolderNotCreated;
    }
    if (!platform::IsPathSeparator(resultFolder.back())) resultFolder += platform::kPathSeparator;

    host.m_nConverted = 0;
    host.m_nErrors = 0;
    host.m_nSkipped = 0;

    platform::FolderLock resultFolderLock;
    if (!LockResultFolder(host, resultFolderLock, resultFolderText, resultFolder)) {
        WriteSummary(host);
        return RunStatus::Stopped;
    }

    // The run's own view of the files, dropped with the run.
    platform::FileContext files(options.files);
    const std::u16string programPath =
        options.programPath ? *options.programPath : platform::ProgramPath();
    document::RunSettings run{std::move(resultFolder), programPath, document::RunSources([&] {
                                  return SourcesOf(host, files, programPath);
                              })};
    BookmarkSectionMap map;
    description::GeneralPropertiesText generalProperties;
    // The list's length is asked anew every time: the pump may change it.
    for (std::size_t i = 0; i < host.TemplateCount(); ++i) {
        if (host.StopRequested()) {
            WriteSummary(host);
            return RunStatus::Stopped;
        }
        ConvertOneTemplate(host, files, i, run, map, generalProperties, options.observer);
    }
    WriteSummary(host);
    return RunStatus::Finished;
}

}  // namespace rendalix::conversion
