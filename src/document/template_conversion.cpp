#include "document/template_conversion.h"

#include <string_view>
#include <utility>

#include "document/document_conversion.h"
#include "document/narrow_text.h"
#include "document/template_location.h"
#include "platform/file_system.h"
#include "platform/path.h"
#include "platform/text_encoding.h"

namespace rendalix::document {

namespace {

bool IsPolishReportType(std::u16string_view reportType) {
    return platform::EqualIgnoringAsciiCase(reportType, u"PolishRTF") ||
           platform::EqualIgnoringAsciiCase(reportType, u"PolishHTML");
}

// The template document as the description file names it: "TemplateRTF",
// or "TemplateHtml" when that is empty.
std::u16string TemplateValue(const description::DescriptionFile& description) {
    std::u16string value = description.ReadKeyValue(u"FileNames", u"TemplateRTF");
    if (value.empty()) value = description.ReadKeyValue(u"FileNames", u"TemplateHtml");
    return value;
}

TemplateResult Result(TemplateOutcome outcome, std::u16string_view text) {
    return TemplateResult{outcome, std::u16string(text)};
}

TemplateResult Failure(std::u16string_view before, std::u16string_view path,
                       std::u16string_view after, platform::FileError why) {
    std::u16string text(before);
    text += path;
    text += after;
    return TemplateResult{TemplateOutcome::Failed, std::move(text), std::move(why)};
}

// Why a result is not written where it would take the place of a source.
platform::FileError ReplacesASource() {
    return platform::FileError{platform::FileErrorCode::InTheWay,
                               u"the result would take the place of a file the run reads"};
}

// Whether the staged result would take the place of a file the run reads:
// the same file, or the same name in another letter case.
bool WouldReplaceASource(const platform::StagedWrite& result, std::u16string_view resultPath,
                         std::u16string_view documentPath, const platform::FileContents& document,
                         const description::DescriptionFile& description, RunSources& runSources) {
    const auto sameName = [&](std::u16string_view source) {
        return platform::EqualIgnoringAsciiCase(platform::WithForwardSlashes(resultPath),
                                                platform::WithForwardSlashes(source));
    };
    if (sameName(documentPath) || sameName(description.Path())) return true;
    const std::optional<platform::FileIdentity> target = result.TargetIdentity();
    if (!target) return false;
    return target == document.Identity() || runSources.Contains(*target);
}

}  // namespace

bool RunSources::Contains(const platform::FileIdentity& file) {
    if (added_.contains(file)) return true;
    if (!found_) found_ = find_();
    return found_->contains(file);
}

std::vector<std::u16string> TemplateDocumentPaths(const description::DescriptionFile& description,
                                                  const std::u16string& programPath) {
    std::vector<std::u16string> paths;
    if (!IsPolishReportType(description.ReadKeyValue(u"General", u"ReportType"))) return paths;
    const std::u16string templateValue = TemplateValue(description);
    std::u16string templatePath = templateValue;
    ResolveTemplatePath(templatePath, description.Path(), programPath);
    if (!templatePath.empty()) paths.push_back(std::move(templatePath));
    if (auto bytePath =
            ResolveWindows1252TemplatePath(templateValue, description.Path(), programPath)) {
        paths.push_back(std::move(*bytePath));
    }
    return paths;
}

TemplateResult ConvertTemplateDocument(platform::FileContext& files, RunSettings& run,
                                       const description::BookmarkSectionMap& map,
                                       const description::GeneralPropertiesText& generalProperties,
                                       const description::DescriptionFile& description,
                                       DocumentFacts* facts) {
    if (!IsPolishReportType(description.ReadKeyValue(u"General", u"ReportType"))) {
        return Result(TemplateOutcome::Skipped,
                      u"skipped (not a polish RTF or HTML report template)");
    }

    const std::u16string templateValue = TemplateValue(description);
    std::u16string templatePath = templateValue;
    ResolveTemplatePath(templatePath, description.Path(), run.programPath);
    const platform::PathParts parts = platform::SplitPath(templatePath);
    if (facts != nullptr) {
        facts->documentPath = templatePath;
        facts->kind = DocumentKindFromExtension(parts.extension);
    }

    platform::FileContents document;
    platform::FileError why;
    // A document that can't be opened for lack of access is reported as one
    // that can't be found, as the log has always said; its reason tells.
    const auto readDocument = [&](std::u16string_view path) {
        const platform::ReadStatus status = files.ReadRegularFile(path, document, &why);
        return status == platform::ReadStatus::NoAccess ? platform::ReadStatus::NotOpened : status;
    };
    platform::ReadStatus read = readDocument(templatePath);
    std::u16string documentPath = templatePath;
    if (read == platform::ReadStatus::NotOpened) {
        if (const auto bytePath = ResolveWindows1252TemplatePath(templateValue, description.Path(),
                                                                 run.programPath)) {
            // The reason of the path as named stays, unless the byte form
            // stands there.
            platform::FileError namedWhy = why;
            read = readDocument(*bytePath);
            documentPath = *bytePath;
            if (read == platform::ReadStatus::NotOpened &&
                why.code == platform::FileErrorCode::NotFound) {
                why = std::move(namedWhy);
            }
            if (facts != nullptr && read != platform::ReadStatus::NotOpened) {
                facts->documentPath = documentPath;
            }
        }
    }
    if (read == platform::ReadStatus::NotOpened) {
        return Failure(u"failed (template file ", templatePath, u" doesn't exist)", why);
    }
    if (read == platform::ReadStatus::ReadError) {
        return Failure(u"failed (error reading template file ", templatePath, u")", why);
    }

    // The kind goes by the name of the file read, exactly as it was opened:
    // "dot.rtf." is no RTF document, and no system reads "dot.rtf" for it.
    const DocumentKind kind =
        DocumentKindFromExtension(platform::SplitPath(documentPath).extension);
    if (facts != nullptr) {
        facts->documentPath = documentPath;
        facts->kind = kind;
    }
    // Written piece by piece: joining would copy the whole document once more.
    const ConvertedDocument converted =
        ConvertDocument(document.view(), kind, map, generalProperties, facts);

    // The result folder is flat: the template's own folders are not kept.
    const std::u16string resultPath = run.resultFolder + parts.fileName + parts.extension;
    if (facts != nullptr) facts->resultPath = resultPath;
    // Staged, checked, then committed: a document that changed while it was
    // read (or while its mapped bytes were written out) leaves no result.
    std::optional<platform::StagedWrite> result = files.Stage(resultPath, converted.Pieces(), &why);
    if (document.ChangedSinceRead()) {
        return Failure(u"failed (error reading template file ", templatePath, u")",
                       platform::ChangedWhileReadError());
    }
    const auto notCreated = [&](platform::FileError reason) {
        return Failure(u"failed (error creating result template file ", resultPath, u")",
                       std::move(reason));
    };
    if (!result) return notCreated(why);
    if (WouldReplaceASource(*result, resultPath, documentPath, document, description,
                            run.sources)) {
        return notCreated(ReplacesASource());
    }
    if (!result->Commit(&why)) return notCreated(why);
    return Result(TemplateOutcome::Converted, u"converted successfully");
}

}  // namespace rendalix::document
