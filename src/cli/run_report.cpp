#include "cli/run_report.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

#include "platform/file_error.h"
#include "platform/path.h"
#include "platform/text_encoding.h"

namespace rendalix::cli {

namespace {

using conversion::StaticFileOutcome;
using document::DocumentKind;
using document::TemplateOutcome;
using document::UnfilledReason;
using Json = nlohmann::ordered_json;

std::string Utf8(std::u16string_view text) {
    // Names and paths are mostly ASCII: a byte for each unit, and no more work.
    if (std::all_of(text.begin(), text.end(), [](char16_t unit) { return unit < 0x80; })) {
        return std::string(text.begin(), text.end());
    }
    return platform::Utf16ToUtf8(text);
}

// Document bytes as JSON text: UTF-8 where they are, else read as
// Windows-1252, the code page of most old documents.
std::string DocumentText(std::string_view bytes) {
    if (platform::IsValidUtf8(bytes)) return std::string(bytes);
    return Utf8(platform::Windows1252ToUtf16(bytes));
}

Json PathOrNull(std::u16string_view path) {
    return path.empty() ? Json(nullptr) : Json(Utf8(path));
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

Json KindName(const std::optional<DocumentKind>& kind) {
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

// An object whose members are added in order, with room for all of them
// from the start: ordered_json's operator[] looks for each key first and
// grows the object a member at a time, which took more time than all the
// rest of the report.
class Object {
  public:
    explicit Object(std::size_t members) { members_.reserve(members); }

    Object& Add(const char* key, Json value) {
        members_.Container::emplace_back(key, std::move(value));
        return *this;
    }

    Json Done() { return Json(std::move(members_)); }

  private:
    Json::object_t members_;
};

// The sections that describe a template's bookmark names: a picture
// section, or the bookmark section of that name.
class SectionNames {
  public:
    explicit SectionNames(std::vector<description::PictureEntry> pictures)
        : pictures_(std::move(pictures)) {
        std::sort(pictures_.begin(), pictures_.end(),
                  [](const auto& a, const auto& b) { return Before(a.key, b.key); });
    }

    // The section of a bookmark name; `name` is the name in UTF-8.
    std::string Of(std::u16string_view key, const std::string& name) const {
        const auto picture =
            std::lower_bound(pictures_.begin(), pictures_.end(), key,
                             [](const description::PictureEntry& p, std::u16string_view k) {
                                 return Before(p.key, k);
                             });
        if (picture == pictures_.end() || picture->key != key) return name;
        return "Picture" + std::to_string(picture->number);
    }

  private:
    // Any strict order finds a name, and this one compares fewer bytes: by
    // size, then byte by byte.
    static bool Before(std::u16string_view a, std::u16string_view b) {
        if (a.size() != b.size()) return a.size() < b.size();
        return std::memcmp(a.data(), b.data(), a.size() * sizeof(char16_t)) < 0;
    }

    std::vector<description::PictureEntry> pictures_;  // each key once
};

Json Bookmarks(const conversion::TemplateFacts& facts) {
    const document::DocumentFacts& document = facts.document;
    const SectionNames sections(facts.pictures);
    // Name -> section: the report's longest list. Its names are the map's,
    // each once, so they are added without looking for an equal one first.
    Json::object_t filled;
    filled.reserve(document.filled.size());
    for (const std::u16string_view key : document.filled) {
        std::string name = Utf8(key);
        std::string section = sections.Of(key, name);
        filled.Container::emplace_back(std::move(name), std::move(section));
    }
    Json::array_t unfilled;
    unfilled.reserve(document.unfilled.size());
    for (const document::UnfilledEntry& entry : document.unfilled) {
        std::string name = Utf8(entry.key);
        std::string section = sections.Of(entry.key, name);
        unfilled.push_back(Object(3)
                               .Add("name", std::move(name))
                               .Add("section", std::move(section))
                               .Add("reason", ReasonName(entry.reason))
                               .Done());
    }
    Json::array_t undescribed;
    undescribed.reserve(document.undescribed.size());
    for (const std::string& name : document.undescribed) {
        undescribed.emplace_back(DocumentText(name));
    }
    return Object(3)
        .Add("filled", std::move(filled))
        .Add("unfilled", std::move(unfilled))
        .Add("undescribed", std::move(undescribed))
        .Done();
}

// Why a file operation failed: the system's words and the code beside them.
Json Why(const platform::FileError& why) {
    return Object(2)
        .Add("code", std::string(platform::FileErrorCodeName(why.code)))
        .Add("text", Utf8(why.text))
        .Done();
}

Json StaticFiles(const conversion::TemplateFacts& facts) {
    Json::array_t files;
    files.reserve(facts.staticFiles.size());
    for (const conversion::StaticFileFact& file : facts.staticFiles) {
        Object entry(3);
        entry.Add("name", Utf8(file.name)).Add("outcome", StaticOutcomeName(file.outcome));
        if (file.why) entry.Add("why", Why(*file.why));
        files.push_back(entry.Done());
    }
    return files;
}

Json Escapes(const document::DocumentFacts& document) {
    Json::array_t escapes;
    escapes.reserve(document.escapes.size());
    for (const document::EscapedText& escape : document.escapes) {
        escapes.push_back(Object(3)
                              .Add("bookmark", Utf8(escape.bookmark))
                              .Add("inserted", DocumentText(escape.inserted))
                              .Add("written", DocumentText(escape.written))
                              .Done());
    }
    return escapes;
}

Json MovedOut(const document::DocumentFacts& document) {
    Json::array_t moved;
    moved.reserve(document.movedOut.size());
    for (const document::MovedOut& m : document.movedOut) {
        Json::array_t bookmarks;
        bookmarks.reserve(m.bookmarks.size());
        for (const std::u16string_view key : m.bookmarks) bookmarks.emplace_back(Utf8(key));
        Json::array_t kept;
        kept.reserve(m.pieces.size());
        for (const std::string& piece : m.pieces) kept.emplace_back(DocumentText(piece));
        moved.push_back(
            Object(2).Add("bookmarks", std::move(bookmarks)).Add("kept", std::move(kept)).Done());
    }
    return moved;
}

// The description's folder, ending with its separator; "" for a bare name.
std::u16string_view FolderOf(std::u16string_view path) {
    const std::size_t separator = platform::FindLastSeparator(path);
    return separator == std::u16string_view::npos ? std::u16string_view()
                                                  : path.substr(0, separator + 1);
}

}  // namespace

RunReport::RunReport(std::u16string resultFolder) : resultFolder_(std::move(resultFolder)) {
    if (!resultFolder_.empty() && !platform::IsPathSeparator(resultFolder_.back())) {
        resultFolder_ += platform::kPathSeparator;
    }
}

void RunReport::TemplateDone(const conversion::TemplateFacts& facts) {
    const document::DocumentFacts& document = facts.document;
    const bool converted = facts.outcome == TemplateOutcome::Converted;
    Object members(12);
    members.Add("name", Utf8(facts.displayName))
        .Add("description", Utf8(facts.descriptionPath))
        .Add("outcome", OutcomeName(facts.outcome))
        .Add("reason", Utf8(facts.reason));
    if (facts.why) members.Add("why", Why(*facts.why));
    Json object = members.Add("document", PathOrNull(document.documentPath))
                      .Add("kind", KindName(document.kind))
                      .Add("result", converted ? PathOrNull(document.resultPath) : Json(nullptr))
                      .Add("bookmarks", Bookmarks(facts))
                      .Add("staticFiles", StaticFiles(facts))
                      .Add("escapes", Escapes(document))
                      .Add("movedOut", MovedOut(document))
                      .Done();
    // Every string is UTF-8 by now; a stray byte still must not end the run.
    templates_ += object.dump(-1, ' ', false, Json::error_handler_t::replace);
    templates_ += ",\n";

    files_.emplace_back(facts.descriptionPath);
    if (!document.documentPath.empty()) files_.push_back(document.documentPath);
    if (!document.resultPath.empty()) files_.push_back(document.resultPath);
    const std::u16string_view sourceFolder = FolderOf(facts.descriptionPath);
    for (const conversion::StaticFileFact& file : facts.staticFiles) {
        // A line refused as climbing out of the folders is neither read nor written.
        if (file.outcome == StaticFileOutcome::Refused) continue;
        files_.push_back(std::u16string(sourceFolder).append(file.name));
        // The source may have been found in its Windows-1252 byte form.
        const std::u16string byteForm = platform::ToWindows1252ByteForm(file.name);
        if (byteForm != file.name) files_.push_back(std::u16string(sourceFolder).append(byteForm));
        files_.push_back(resultFolder_ + std::u16string(file.name));
    }
}

std::string RunReport::Text(conversion::RunStatus status,
                            const conversion::ConversionHost& counts) const {
    const Json head = {
        {"resultFolder", Utf8(resultFolder_)},
        {"resultFolderCreated", status != conversion::RunStatus::FolderNotCreated},
        {"summary",
         {{"converted", counts.m_nConverted},
          {"skipped", counts.m_nSkipped},
          {"errors", counts.m_nErrors}}},
    };
    std::string text = head.dump(-1, ' ', false, Json::error_handler_t::replace);
    text.pop_back();  // its "}": the templates follow, one on each line
    if (templates_.empty()) return text + ",\"templates\":[]}\n";
    text += ",\"templates\":[\n";
    // The last template's "," goes.
    text.append(templates_, 0, templates_.size() - 2);
    text += "\n]}\n";
    return text;
}

}  // namespace rendalix::cli
