#include "cli/run_report.h"

#include <utility>

#include "platform/path.h"
#include "platform/text_encoding.h"

namespace rendalix::cli {

namespace {

using conversion::StaticFileOutcome;
using document::DocumentKind;
using document::TemplateOutcome;
using document::UnfilledReason;
using nlohmann::ordered_json;

std::string Utf8(std::u16string_view text) {
    return platform::Utf16ToUtf8(text);
}

// Document bytes as JSON text: UTF-8 where they are, else read as
// Windows-1252, the code page of most old documents.
std::string DocumentText(std::string_view bytes) {
    if (platform::IsValidUtf8(bytes)) return std::string(bytes);
    return Utf8(platform::Windows1252ToUtf16(bytes));
}

ordered_json PathOrNull(std::u16string_view path) {
    return path.empty() ? ordered_json(nullptr) : ordered_json(Utf8(path));
}

const char* OutcomeName(TemplateOutcome outcome) {
    switch (outcome) {
        case TemplateOutcome::Converted:
            return "converted";
        case TemplateOutcome::Skipped:
            return "skipped";
        case TemplateOutcome::Failed:
            break;
    }
    return "failed";
}

ordered_json KindName(const std::optional<DocumentKind>& kind) {
    if (!kind) return nullptr;
    switch (*kind) {
        case DocumentKind::Rtf:
            return "rtf";
        case DocumentKind::Html:
            return "html";
        case DocumentKind::Other:
            break;
    }
    return "other";
}

const char* ReasonName(UnfilledReason reason) {
    switch (reason) {
        case UnfilledReason::NotInDocument:
            return "not-in-document";
        case UnfilledReason::NameNotWritable:
            return "name-not-writable";
        case UnfilledReason::MarkersNotGroups:
            return "markers-not-groups";
        case UnfilledReason::FilledByAnotherEntry:
            return "filled-by-another-section";
        case UnfilledReason::KindHasNoBookmarks:
            break;
    }
    return "document-kind-has-no-bookmarks";
}

const char* StaticOutcomeName(StaticFileOutcome outcome) {
    switch (outcome) {
        case StaticFileOutcome::Copied:
            return "copied";
        case StaticFileOutcome::AlreadyPresent:
            return "already-present";
        case StaticFileOutcome::Missing:
            return "missing";
        case StaticFileOutcome::Refused:
            return "refused";
        case StaticFileOutcome::NotCopied:
            break;
    }
    return "not-copied";
}

std::string SectionOf(const conversion::TemplateFacts& facts, const std::u16string& key) {
    const auto section = facts.sections.find(key);
    return Utf8(section != facts.sections.end() ? section->second : key);
}

ordered_json Bookmarks(const conversion::TemplateFacts& facts) {
    const document::DocumentFacts& document = facts.document;
    ordered_json filled = ordered_json::array();
    for (const std::u16string& key : document.filled) {
        filled.push_back({{"name", Utf8(key)}, {"section", SectionOf(facts, key)}});
    }
    ordered_json unfilled = ordered_json::array();
    for (const document::UnfilledEntry& entry : document.unfilled) {
        unfilled.push_back({{"name", Utf8(entry.key)},
                            {"section", SectionOf(facts, entry.key)},
                            {"reason", ReasonName(entry.reason)}});
    }
    ordered_json undescribed = ordered_json::array();
    for (const std::string& name : document.undescribed) undescribed.push_back(DocumentText(name));
    return {{"filled", filled}, {"unfilled", unfilled}, {"undescribed", undescribed}};
}

ordered_json StaticFiles(const conversion::TemplateFacts& facts) {
    ordered_json files = ordered_json::array();
    for (const conversion::StaticFileFact& file : facts.staticFiles) {
        files.push_back({{"name", Utf8(file.name)}, {"outcome", StaticOutcomeName(file.outcome)}});
    }
    return files;
}

ordered_json Escapes(const document::DocumentFacts& document) {
    ordered_json escapes = ordered_json::array();
    for (const document::EscapedText& escape : document.escapes) {
        escapes.push_back({{"bookmark", Utf8(escape.bookmark)},
                           {"inserted", DocumentText(escape.inserted)},
                           {"written", DocumentText(escape.written)}});
    }
    return escapes;
}

ordered_json MovedOut(const document::DocumentFacts& document) {
    ordered_json moved = ordered_json::array();
    for (const document::MovedOut& m : document.movedOut) {
        ordered_json bookmarks = ordered_json::array();
        for (const std::u16string& key : m.bookmarks) bookmarks.push_back(Utf8(key));
        ordered_json kept = ordered_json::array();
        for (const std::string& piece : m.pieces) kept.push_back(DocumentText(piece));
        moved.push_back({{"bookmarks", bookmarks}, {"kept", kept}});
    }
    return moved;
}

// The description's folder, ending with its separator; "" for a bare name.
std::u16string FolderOf(std::u16string_view path) {
    const std::size_t separator = platform::FindLastSeparator(path);
    return separator == std::u16string_view::npos ? std::u16string()
                                                  : std::u16string(path.substr(0, separator + 1));
}

}  // namespace

RunReport::RunReport(std::u16string resultFolder) : resultFolder_(std::move(resultFolder)) {
    if (!resultFolder_.empty() && !platform::IsPathSeparator(resultFolder_.back())) {
        resultFolder_ += platform::kPathSeparator;
    }
}

void RunReport::TemplateDone(const conversion::TemplateFacts& facts) {
    const bool converted = facts.outcome == TemplateOutcome::Converted;
    templates_.push_back({
        {"name", Utf8(facts.displayName)},
        {"description", Utf8(facts.descriptionPath)},
        {"outcome", OutcomeName(facts.outcome)},
        {"reason", Utf8(facts.reason)},
        {"document", PathOrNull(facts.document.documentPath)},
        {"kind", KindName(facts.document.kind)},
        {"result", converted ? PathOrNull(facts.document.resultPath) : ordered_json(nullptr)},
        {"bookmarks", Bookmarks(facts)},
        {"staticFiles", StaticFiles(facts)},
        {"escapes", Escapes(facts.document)},
        {"movedOut", MovedOut(facts.document)},
    });

    files_.push_back(facts.descriptionPath);
    if (!facts.document.documentPath.empty()) files_.push_back(facts.document.documentPath);
    if (!facts.document.resultPath.empty()) files_.push_back(facts.document.resultPath);
    const std::u16string sourceFolder = FolderOf(facts.descriptionPath);
    for (const conversion::StaticFileFact& file : facts.staticFiles) {
        files_.push_back(sourceFolder + file.name);
        files_.push_back(resultFolder_ + file.name);
    }
}

std::string RunReport::Text(conversion::RunStatus status,
                            const conversion::ConversionHost& counts) const {
    const bool created = status != conversion::RunStatus::FolderNotCreated;
    const ordered_json report = {
        {"resultFolder", Utf8(resultFolder_)},
        {"resultFolderCreated", created},
        {"summary",
         {{"converted", counts.m_nConverted},
          {"skipped", counts.m_nSkipped},
          {"errors", counts.m_nErrors}}},
        {"templates", templates_},
    };
    // Every string is UTF-8 by now; a stray byte still must not end the run.
    return report.dump(2, ' ', false, ordered_json::error_handler_t::replace) + "\n";
}

}  // namespace rendalix::cli
