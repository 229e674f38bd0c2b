#include "conversion/static_files.h"

#include <string_view>
#include <vector>

#include "platform/file_system.h"
#include "platform/path.h"
#include "platform/text_encoding.h"

namespace rendalix::conversion {

namespace {

// The description file's folder, ending with its separator; "" for a bare
// file name (the current folder).
std::u16string SourceFolderOf(std::u16string_view descriptionPath) {
    const std::size_t separator = platform::FindLastSeparator(descriptionPath);
    if (separator == std::u16string_view::npos) return {};
    return std::u16string(descriptionPath.substr(0, separator + 1));
}

// True when a static file line names a place inside the folder it is put
// under: not rooted ("/x", "\x", UNC), no drive ("C:x"), and no ".." part
// climbing above the folder. Judged on the text alone.
bool StaysInsideFolder(std::u16string_view relativeName) {
    if (relativeName.empty() || platform::IsPathSeparator(relativeName.front())) return false;
    if (relativeName.size() >= 2 && relativeName[1] == u':') return false;
    int depth = 0;
    std::size_t partStart = 0;
    while (partStart <= relativeName.size()) {
        std::size_t partEnd = partStart;
        while (partEnd < relativeName.size() && !platform::IsPathSeparator(relativeName[partEnd])) {
            ++partEnd;
        }
        const std::u16string_view part = relativeName.substr(partStart, partEnd - partStart);
        if (part == u"..") {
            if (--depth < 0) return false;
        } else if (!part.empty() && part != u".") {
            ++depth;
        }
        partStart = partEnd + 1;
    }
    return true;
}

// The source as the line names it or, when nothing stands there, in its
// Windows-1252 byte form (a description written on Windows, next to files
// whose names hold Windows-1252 bytes).
std::u16string ExistingSource(platform::FileContext& files, const std::u16string& sourceFolder,
                              std::u16string_view line) {
    std::u16string source = sourceFolder + std::u16string(line);
    const std::u16string byteForm = platform::ToWindows1252ByteForm(line);
    // Nothing but ASCII (the usual case): there is no other form to try.
    if (byteForm == line || files.PathExists(source)) return source;
    std::u16string byteSource = sourceFolder + byteForm;
    return files.PathExists(byteSource) ? byteSource : source;
}

}  // namespace

std::vector<std::u16string> StaticFileSources(platform::FileContext& files,
                                              const description::DescriptionFile& description) {
    std::vector<std::u16string> sources;
    if (description.Path().empty()) return sources;
    const std::u16string sourceFolder = SourceFolderOf(description.Path());
    for (const std::u16string_view line : description.SectionLineViews(u"StaticFiles")) {
        if (StaysInsideFolder(line)) sources.push_back(ExistingSource(files, sourceFolder, line));
    }
    return sources;
}

// Why a copy failed, asked only when a report wants to know.
static StaticFileOutcome FailedCopyOutcome(platform::FileContext& files, std::u16string_view source,
                                           std::u16string_view target) {
    if (!files.PathExists(source)) return StaticFileOutcome::Missing;
    if (files.PathExists(target)) return StaticFileOutcome::AlreadyPresent;
    return StaticFileOutcome::NotCopied;
}

void CopyStaticFiles(platform::FileContext& files, std::u16string resultFolder,
                     const description::DescriptionFile& description,
                     std::vector<StaticFileFact>* facts) {
    const std::u16string& descriptionPath = description.Path();
    if (descriptionPath.empty() || resultFolder.empty()) return;
    const std::vector<std::u16string_view> lines = description.SectionLineViews(u"StaticFiles");
    if (lines.empty()) return;

    const std::u16string sourceFolder = SourceFolderOf(descriptionPath);
    if (!platform::IsPathSeparator(resultFolder.back())) resultFolder += platform::kPathSeparator;
    std::u16string target;
    const auto note = [&](std::u16string_view line, StaticFileOutcome outcome,
                          std::optional<platform::FileError> why = std::nullopt) {
        if (facts != nullptr) facts->push_back(StaticFileFact{line, outcome, std::move(why)});
    };
    for (const std::u16string_view line : lines) {
        if (!StaysInsideFolder(line)) {
            note(line, StaticFileOutcome::Refused);
            continue;
        }
        target.assign(resultFolder).append(line);
        // The line's text stays inside; a linked folder on its way must too.
        const bool inSubfolder = platform::FindLastSeparator(line) != std::u16string_view::npos;
        if (inSubfolder && !files.LiesInsideFolder(target, resultFolder)) {
            // A folder that isn't there is no refusal: nothing is created.
            const std::u16string_view folder =
                std::u16string_view(target).substr(0, platform::FindLastSeparator(target));
            note(line, files.PathExists(folder) ? StaticFileOutcome::Refused
                                                : StaticFileOutcome::NotCopied);
            continue;
        }
        const std::u16string source = ExistingSource(files, sourceFolder, line);
        platform::FileError why;
        if (files.CopyFileIfAbsent(source, target, facts != nullptr ? &why : nullptr)) {
            note(line, StaticFileOutcome::Copied);
        } else if (facts != nullptr) {
            const StaticFileOutcome outcome = FailedCopyOutcome(files, source, target);
            note(line, outcome,
                 outcome == StaticFileOutcome::NotCopied ? std::optional(std::move(why))
                                                         : std::nullopt);
        }
    }
}

}  // namespace rendalix::conversion
