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

// The section that describes a bookmark name: its picture section, or the
// bookmark section of that name.
std::string SectionOf(const conversion::TemplateFacts& facts, std::u16string_view key) {
    const auto picture = facts.pictures.find(key);
    if (picture == facts.pictures.end()) return Utf8(key);
    return "Picture" + std::to_string(picture->second);
}

// An object built member by member: constructing one from an initializer
// list copies every member once more.
ordered_json NamedBookmark(const conversion::TemplateFacts& facts, std::u16string_view key) {
    ordered_json item = ordered_json::object();
    item["name"] = Utf8(key);
    item["section"] = SectionOf(facts, key);
    return item;
}

ordered_json Bookmarks(const conversion::TemplateFacts& facts) {
    const document::DocumentFacts& document = facts.document;
    // Name -> section: one object for all, the report's longest list. Its
    // names are the map's, so they are added without looking for an equal
    // one first (as adding to a JSON object does, member by member).
    ordered_json::object_t filled;
    filled.reserve(document.filled.size());
    for (const std::u16string_view key : document.filled) {
        filled.Container::emplace_back(Utf8(key), SectionOf(facts, key));
    }
    ordered_json unfilled = ordered_json::array();
    for (const document::UnfilledEntry& entry : document.unfilled) {
        ordered_json item = NamedBookmark(facts, entry.key);
        item["reason"] = ReasonName(entry.reason);
        unfilled.push_back(std::move(item));
    }
    ordered_json undescribed = ordered_json::array();
    for (const std::string& name : document.undescribed) undescribed.push_back(DocumentText(name));
    ordered_json bookmarks = ordered_json::object();
    bookmarks["filled"] = std::move(filled);
    bookmarks["unfilled"] = std::move(unfilled);
    bookmarks["undescribed"] = std::move(undescribed);
    return bookmarks;
}

ordered_json StaticFiles(const conversion::TemplateFacts& facts) {
    ordered_json files = ordered_json::array();
    for (const conversion::StaticFileFact& file : facts.staticFiles) {
        ordered_json item = ordered_json::object();
        item["name"] = Utf8(file.name);
        item["outcome"] = StaticOutcomeName(file.outcome);
        files.push_back(std::move(item));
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

// The last part of a path, either separator.
std::u16string_view FileNameOf(std::u16string_view path) {
    const std::size_t separator = platform::FindLastSeparator(path);
    return separator == std::u16string_view::npos ? path : path.substr(separator + 1);
}

// The description's folder, ending with its separator; "" for a bare name.
std::u16string FolderOf(std::u16string_view path) {
    const std::size_t separator = platform::FindLastSeparator(path);
    return separator == std::u16string_view::npos ? std::u16string()
                                                  : std::u16string(path.substr(0, separator + 1));
}

}  // namespace

RunReport::RunReport(std::u16string resultFolder, std::u16string_view reportPath)
    : resultFolder_(std::move(resultFolder)), reportFileName_(FileNameOf(reportPath)) {
    if (!resultFolder_.empty() && !platform::IsPathSeparator(resultFolder_.back())) {
        resultFolder_ += platform::kPathSeparator;
    }
}

void RunReport::NoteFile(std::u16string path) {
    if (platform::EqualIgnoringAsciiCase(FileNameOf(path), reportFileName_)) {
        files_.push_back(std::move(path));
    }
}

void RunReport::TemplateDone(const conversion::TemplateFacts& facts) {
    const document::DocumentFacts& document = facts.document;
    const bool converted = facts.outcome == TemplateOutcome::Converted;
    ordered_json object = ordered_json::object();
    object["name"] = Utf8(facts.displayName);
    object["description"] = Utf8(facts.descriptionPath);
    object["outcome"] = OutcomeName(facts.outcome);
    object["reason"] = Utf8(facts.reason);
    object["document"] = PathOrNull(document.documentPath);
    object["kind"] = KindName(document.kind);
    object["result"] = converted ? PathOrNull(document.resultPath) : ordered_json(nullptr);
    object["bookmarks"] = Bookmarks(facts);
    object["staticFiles"] = StaticFiles(facts);
    object["escapes"] = Escapes(document);
    object["movedOut"] = MovedOut(document);
    // Every string is UTF-8 by now; a stray byte still must not end the run.
    templates_ += object.dump(-1, ' ', false, ordered_json::error_handler_t::replace);
    templates_ += ",\n";

    NoteFile(facts.descriptionPath);
    if (!document.documentPath.empty()) NoteFile(document.documentPath);
    if (!document.resultPath.empty()) NoteFile(document.resultPath);
    const std::u16string sourceFolder = FolderOf(facts.descriptionPath);
    for (const conversion::StaticFileFact& file : facts.staticFiles) {
        NoteFile(sourceFolder + file.name);
        NoteFile(resultFolder_ + file.name);
    }
}

std::string RunReport::Text(conversion::RunStatus status,
                            const conversion::ConversionHost& counts) const {
    const ordered_json head = {
        {"resultFolder", Utf8(resultFolder_)},
        {"resultFolderCreated", status != conversion::RunStatus::FolderNotCreated},
        {"summary",
         {{"converted", counts.m_nConverted},
          {"skipped", counts.m_nSkipped},
          {"errors", counts.m_nErrors}}},
    };
    std::string text = head.dump(-1, ' ', false, ordered_json::error_handler_t::replace);
    text.pop_back();  // its "}": the templates follow, one on each line
    if (templates_.empty()) return text + ",\"templates\":[]}\n";
    text += ",\"templates\":[\n";
    // The last template's "," goes.
    text.append(templates_, 0, templates_.size() - 2);
    text += "\n]}\n";
    return text;
}

}  // namespace rendalix::cli
