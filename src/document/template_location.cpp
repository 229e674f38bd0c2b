#include "document/template_location.h"

#include "platform/path.h"
#include "platform/text_encoding.h"

namespace rendalix::document {

namespace {

// Only a backslash ends the prefix: "Report/" is an ordinary relative path.
constexpr std::u16string_view kProgramFolderPrefix = u"REPORT\\";

bool StartsWithProgramFolderPrefix(std::u16string_view upperCasedPath) {
    return upperCasedPath.substr(0, kProgramFolderPrefix.size()) == kProgramFolderPrefix;
}

// A directory that begins with two separators of either kind names a network
// share.
bool IsUncDirectory(std::u16string_view directory) {
    return directory.size() >= 2 && platform::IsPathSeparator(directory[0]) &&
           platform::IsPathSeparator(directory[1]);
}

}  // namespace

void UpperCaseAsciiLetters(std::u16string& text) {
    for (char16_t& c : text) {
        if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
    }
}

void ResolveTemplatePath(std::u16string& templatePath, std::u16string_view descriptionPath,
                         std::u16string_view programPath) {
    UpperCaseAsciiLetters(templatePath);
    if (!StartsWithProgramFolderPrefix(templatePath)) {
        MakeAbsolutePath(descriptionPath, templatePath);
        return;
    }
    // Without the program's path the value stays relative.
    if (!programPath.empty()) MakeAbsolutePath(programPath, templatePath);
}

std::optional<std::u16string> ResolveWindows1252TemplatePath(std::u16string_view value,
                                                             std::u16string_view descriptionPath,
                                                             std::u16string_view programPath) {
    std::u16string path = platform::ToWindows1252ByteForm(value);
    if (path == value) return std::nullopt;
    ResolveTemplatePath(path, descriptionPath, programPath);
    return path;
}

void MakeAbsolutePath(std::u16string_view basePath, std::u16string& path) {
    if (path.empty()) return;
    const platform::PathParts parts = platform::SplitPath(path);
    // A drive (also a drive-relative "C:name") or a UNC path is kept as it is.
    if (!parts.drive.empty() || IsUncDirectory(parts.directory)) return;

    const platform::PathParts base = platform::SplitPath(basePath);
    // No normalisation: "..", "." and a leading separator stay where they are.
    path = platform::MakePath(platform::PathParts{base.drive, base.directory + parts.directory,
                                                  parts.fileName, parts.extension});
}

}  // namespace rendalix::document
