/*
 * Works on the text of paths alone and never looks at the file system. SplitPath cuts the drive,
 * then the directory, then the extension off a shrinking view, and MakePath joins such parts
 * again, adding a separator or dot only where one is missing.
 */
#include "platform/path.h"

namespace rendalix::platform {

namespace {

constexpr std::u16string_view kSeparators = u"\\/";

bool HasDrive(std::u16string_view path) {
    return path.size() >= 2 && path[1] == u':';
}

}  // namespace

bool IsPathSeparator(char16_t c) {
    return c == u'\\' || c == u'/';
}

std::size_t FindLastSeparator(std::u16string_view path) {
    return path.find_last_of(kSeparators);
}

std::u16string WithForwardSlashes(std::u16string_view path) {
    std::u16string result(path);
    for (char16_t& c : result) {
        if (c == u'\\') c = u'/';
    }
    return result;
}

PathParts SplitPath(std::u16string_view path) {
    PathParts parts;
    if (HasDrive(path)) {
        parts.drive = path.substr(0, 2);
        path.remove_prefix(2);
    }
    const std::size_t separator = FindLastSeparator(path);
    if (separator != std::u16string_view::npos) {
        parts.directory = path.substr(0, separator + 1);
        path.remove_prefix(separator + 1);
    }
    // The directory is already gone, so a dot in a folder name can't start an extension:
    // "C:\a.b\c" gives "C:", "\a.b\", "c" and no extension.
    const std::size_t dot = path.rfind(u'.');
    if (dot != std::u16string_view::npos) {
        parts.extension = path.substr(dot);
        path = path.substr(0, dot);
    }
    parts.fileName = path;
    return parts;
}

std::u16string MakePath(const PathParts& parts) {
    std::u16string path = parts.drive;
    path += parts.directory;
    // An empty directory gets no separator: "C:" and "a" join to "C:a", not to a path from the
    // root.
    if (!parts.directory.empty() && !IsPathSeparator(parts.directory.back())) {
        path += kPathSeparator;
    }
    path += parts.fileName;
    if (!parts.extension.empty() && parts.extension.front() != u'.') path += u'.';
    path += parts.extension;
    return path;
}

}  // namespace rendalix::platform
