// The file system through the wide-character Win32 calls. Windows itself
// matches names whatever their letter case, so paths go to it as they are.
#include "platform/file_system.h"

#include <windows.h>

#include "platform/file_context.h"
#include "platform/path.h"
#include "platform/win32/read_origin.h"
#include "platform/win32/win32_handle.h"
#include "platform/win32/win32_path.h"

namespace rendalix::platform {

namespace fs = std::filesystem;
using win32::ExtendedLengthPath;

namespace {

// The empty string that stands for a path with no extended-length form gives the same result as a
// failed query, so callers test a single value. For a link the attributes are those of the link
// itself, not of what it leads to.
DWORD AttributesOf(std::u16string_view path) {
    const std::wstring native = ExtendedLengthPath(path);
    return native.empty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributesW(native.c_str());
}

bool IsDotEntry(std::wstring_view name) {
    return name == L"." || name == L"..";
}

// The folder must not be empty, because back() is read unchecked; ListFolder returns early for an
// empty one. A separator is added only where none stands, so both `a` and `a\` joined with `b`
// give `a\b`.
std::u16string JoinFolderAndName(std::u16string_view folder, std::wstring_view name) {
    std::u16string path(folder);
    if (!IsPathSeparator(path.back())) path += kPathSeparator;
    path += win32::EngineText(name);
    return path;
}

}  // namespace

// Only the separators are adapted: `a/b` becomes `a\b`. The extended-length form that the queries
// in this file use is not applied here.
fs::path ToNativePath(std::u16string_view path) {
    std::wstring native = win32::WideText(path);
    for (wchar_t& c : native) {
        if (c == L'/') c = L'\\';
    }
    return fs::path(std::move(native));
}

std::u16string FromNativePath(const fs::path& path) {
    return win32::EngineText(path.native());
}

bool PathExists(std::u16string_view path) {
    return AttributesOf(path) != INVALID_FILE_ATTRIBUTES;
}

bool IsFolder(std::u16string_view path) {
    const DWORD attributes = AttributesOf(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool CreateFolder(std::u16string_view path) {
    const std::wstring native = ExtendedLengthPath(path);
    if (native.empty()) return false;
    if (CreateDirectoryW(native.c_str(), nullptr)) return true;
    // The same error comes back when a plain file has the name, so only a standing folder counts
    // as success. Missing parent folders are not created: CreateDirectoryW makes just the last
    // part of the path.
    return GetLastError() == ERROR_ALREADY_EXISTS && IsFolder(path);
}

// An empty result alone is ambiguous: `listed`, where given, turns true only after a complete
// listing, which tells an empty folder from one that could not be read. Subfolders are listed but
// not entered.
std::vector<FolderEntry> ListFolder(std::u16string_view folder, bool* listed) {
    std::vector<FolderEntry> result;
    if (listed != nullptr) *listed = false;
    if (folder.empty()) return result;
    std::wstring pattern = ExtendedLengthPath(folder);
    if (pattern.empty()) return result;
    while (pattern.ends_with(L'\\')) pattern.pop_back();
    // With its trailing separators gone, a root such as `C:\` gets a single backslash before the
    // star, as any other folder does.
    pattern += L"\\*";
    WIN32_FIND_DATAW found;
    const win32::SearchHandle search(FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found,
                                                      FindExSearchNameMatch, nullptr,
                                                      FIND_FIRST_EX_LARGE_FETCH));
    // The error code must be read before IsFolder runs, since the attribute query there may
    // overwrite it.
    if (!search.isOpen()) {
        // An empty drive root has no "." and ".." entries, so finds nothing.
        if (GetLastError() == ERROR_FILE_NOT_FOUND && IsFolder(folder) && listed != nullptr) {
            *listed = true;
        }
        return result;
    }
    do {
        const std::wstring_view name = found.cFileName;
        if (IsDotEntry(name)) continue;
        const bool isFolder = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        result.push_back(
            FolderEntry{win32::EngineText(name), JoinFolderAndName(folder, name), isFolder});
    } while (FindNextFileW(search.get(), &found));
    // FindNextFileW also returns false on a real error. The entries gathered until then are
    // dropped, so that a partial listing is never handed out, and `listed` stays false.
    if (GetLastError() != ERROR_NO_MORE_FILES) {
        result.clear();
    } else if (listed != nullptr) {
        *listed = true;
    }
    return result;
}

bool FileContext::PathExists(std::u16string_view path) {
    // The qualifier picks the free function; without it the name would find this member and call
    // itself without end.
    return platform::PathExists(path);
}

bool FileContext::IsRegularFile(std::u16string_view path) {
    const DWORD attributes = AttributesOf(path);
    return attributes != INVALID_FILE_ATTRIBUTES &&
           (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) == 0;
}

std::optional<FileIdentity> FileContext::IdentifyFile(std::u16string_view path) {
    return win32::IdentifyExtendedPath(ExtendedLengthPath(path));
}

// The folder that holds `path` is what gets compared, so the file itself need not exist yet. A
// failure to resolve either side answers false.
bool FileContext::LiesInsideFolder(std::u16string_view path, std::u16string_view folder) {
    if (path.empty() || folder.empty()) return false;
    const std::wstring pathFolder = win32::FolderOf(ExtendedLengthPath(path));
    std::wstring inner = win32::FinalPathOf(pathFolder);
    std::wstring outer = win32::FinalPathOf(ExtendedLengthPath(folder));
    if (inner.empty() || outer.empty()) return false;
    const DWORD innerAttributes = GetFileAttributesW(inner.c_str());
    if (innerAttributes == INVALID_FILE_ATTRIBUTES ||
        (innerAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        return false;
    }
    while (inner.ends_with(L'\\')) inner.pop_back();
    while (outer.ends_with(L'\\')) outer.pop_back();
    // Windows matches names whatever their case, so the comparison does too.
    if (inner.size() < outer.size()) return false;
    const auto sameIgnoringCase = [](std::wstring_view a, std::wstring_view b) {
        return CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(),
                                    static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
    };
    if (!sameIgnoringCase(std::wstring_view(inner).substr(0, outer.size()), outer)) return false;
    // A common prefix is not enough: the match must end where a folder name ends. With an outer
    // folder ending in `\data`, an inner one ending in `\database` has `b` at that position and is
    // refused, while `\data\x` has the backslash and passes. Equal lengths mean the file lies
    // directly in the folder.
    return inner.size() == outer.size() || inner[outer.size()] == L'\\';
}

}  // namespace rendalix::platform
