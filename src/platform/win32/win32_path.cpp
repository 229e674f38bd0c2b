#include "platform/win32/win32_path.h"

#include <windows.h>

#include <algorithm>

#include "platform/win32/win32_handle.h"

namespace rendalix::platform::win32 {

namespace {

constexpr std::wstring_view kExtendedPrefix = L"\\\\?\\";
constexpr std::wstring_view kDevicePrefix = L"\\\\.\\";
constexpr std::wstring_view kExtendedUncPrefix = L"\\\\?\\UNC\\";

bool StartsWith(std::wstring_view text, std::wstring_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

bool IsAsciiLetter(wchar_t c) {
    return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z');
}

wchar_t UpperCaseLetter(wchar_t c) {
    return c >= L'a' && c <= L'z' ? static_cast<wchar_t>(c - L'a' + L'A') : c;
}

// "X:" at the start.
bool StartsWithDrive(std::wstring_view text) {
    return text.size() >= 2 && text[1] == L':' && IsAsciiLetter(text[0]);
}

// "X:\" at the start.
bool StartsWithDriveRoot(std::wstring_view text) {
    return StartsWithDrive(text) && text.size() >= 3 && text[2] == L'\\';
}

std::wstring WithBackslashes(std::u16string_view path) {
    std::wstring result = WideText(path);
    for (wchar_t& c : result) {
        if (c == L'/') c = L'\\';
    }
    return result;
}

// An absolute path cut in two: its root in extended-length form ("\\?\C:" or
// "\\?\UNC\server\share", no separator at the end) and the parts below it.
struct RootedPath {
    std::wstring root;
    std::wstring_view below;
};

// "server\share\below..." after the "\\" of a network path.
std::optional<RootedPath> SplitShare(std::wstring_view text) {
    const std::size_t serverEnd = text.find(L'\\');
    if (serverEnd == 0 || serverEnd == std::wstring_view::npos) return std::nullopt;
    const std::size_t shareEnd = std::min(text.find(L'\\', serverEnd + 1), text.size());
    if (shareEnd == serverEnd + 1) return std::nullopt;
    return RootedPath{std::wstring(kExtendedUncPrefix) + std::wstring(text.substr(0, shareEnd)),
                      text.substr(std::min(shareEnd + 1, text.size()))};
}

// The root and the rest of a path with backslashes that names a place on a
// drive or a share from its root; nothing for any other path.
std::optional<RootedPath> SplitRooted(std::wstring_view path) {
    if (StartsWith(path, kExtendedPrefix) || StartsWith(path, kDevicePrefix)) {
        // Files on a drive or a share only: the rest of these namespaces is devices.
        const std::wstring_view rest = path.substr(kExtendedPrefix.size());
        if (StartsWithDriveRoot(rest)) {
            return RootedPath{std::wstring(kExtendedPrefix) + std::wstring(rest.substr(0, 2)),
                              rest.substr(3)};
        }
        if (StartsWith(rest, L"UNC\\")) return SplitShare(rest.substr(4));
        return std::nullopt;
    }
    if (StartsWith(path, L"\\\\")) return SplitShare(path.substr(2));
    if (StartsWithDriveRoot(path)) {
        return RootedPath{std::wstring(kExtendedPrefix) + std::wstring(path.substr(0, 2)),
                          path.substr(3)};
    }
    return std::nullopt;
}

// Appends the parts of `below` to `path`, each after a "\": empty parts and
// "." are dropped, ".." takes the last part away, but none of the first
// `rootSize` characters.
void AppendParts(std::wstring& path, std::size_t rootSize, std::wstring_view below) {
    while (!below.empty()) {
        const std::size_t end = std::min(below.find(L'\\'), below.size());
        const std::wstring_view part = below.substr(0, end);
        below.remove_prefix(std::min(end + 1, below.size()));
        if (part.empty() || part == L".") continue;
        if (part == L"..") {
            if (path.size() > rootSize) path.erase(path.rfind(L'\\'));
            continue;
        }
        path += L'\\';
        path += part;
    }
}

// The current folder that "X:name" is taken against.
std::wstring CurrentFolderOfDrive(wchar_t drive, const CurrentFolders& current) {
    const std::optional<RootedPath> process = SplitRooted(current.process);
    if (process && process->root.size() == kExtendedPrefix.size() + 2 &&
        UpperCaseLetter(process->root[kExtendedPrefix.size()]) == UpperCaseLetter(drive)) {
        return current.process;
    }
    std::wstring folder = current.ofDrive ? current.ofDrive(UpperCaseLetter(drive)) : L"";
    if (folder.empty()) folder = std::wstring{drive, L':', L'\\'};
    return folder;
}

// `given` made absolute, its "." and ".." parts still in it: a path rooted at
// a drive or a share stands alone; "X:name" goes below drive X's current
// folder, "\name" below the root of the current folder, anything else below
// the current folder.
std::wstring Absolute(std::wstring_view given, const CurrentFolders& current) {
    if (StartsWith(given, L"\\\\") || StartsWithDriveRoot(given)) return std::wstring(given);
    if (StartsWithDrive(given)) {
        return CurrentFolderOfDrive(given[0], current) + L'\\' + std::wstring(given.substr(2));
    }
    if (StartsWith(given, L"\\")) {
        const std::optional<RootedPath> process = SplitRooted(current.process);
        return process ? process->root + std::wstring(given) : std::wstring();
    }
    return current.process + L'\\' + std::wstring(given);
}

}  // namespace

std::wstring WideText(std::u16string_view text) {
    return std::wstring(text.begin(), text.end());
}

std::u16string EngineText(std::wstring_view text) {
    return std::u16string(text.begin(), text.end());
}

CurrentFolders ProcessCurrentFolders() {
    CurrentFolders current;
    current.process.resize(MAX_PATH);
    for (;;) {
        const DWORD length = GetCurrentDirectoryW(static_cast<DWORD>(current.process.size()),
                                                  current.process.data());
        const bool complete = length < current.process.size();
        current.process.resize(length);  // without the terminator, or the room it needs
        if (complete) break;
    }
    // Windows keeps the current folder of every other drive in the hidden
    // environment variable "=X:".
    current.ofDrive = [](wchar_t drive) {
        const wchar_t name[] = {L'=', drive, L':', L'\0'};
        std::wstring folder(MAX_PATH, L'\0');
        for (;;) {
            const DWORD length =
                GetEnvironmentVariableW(name, folder.data(), static_cast<DWORD>(folder.size()));
            const bool complete = length < folder.size();
            folder.resize(length);
            if (complete) return folder;
        }
    };
    return current;
}

std::wstring ExtendedLengthPath(std::u16string_view path, const CurrentFolders& current) {
    if (path.empty()) return {};
    const std::wstring given = WithBackslashes(path);
    // Taken as written: Windows itself neither resolves nor changes it.
    if (StartsWith(given, kExtendedPrefix)) return SplitRooted(given) ? given : std::wstring();

    const std::wstring absolute = Absolute(given, current);
    const std::optional<RootedPath> rooted = SplitRooted(absolute);
    if (!rooted) return {};
    std::wstring result = rooted->root;
    AppendParts(result, rooted->root.size(), rooted->below);
    if (result.size() == rooted->root.size() || given.ends_with(L'\\')) result += L'\\';
    return result;
}

std::wstring ExtendedLengthPath(std::u16string_view path) {
    return ExtendedLengthPath(path, ProcessCurrentFolders());
}

std::wstring FolderOf(const std::wstring& extendedPath) {
    const std::size_t separator = extendedPath.rfind(L'\\');
    return separator == std::wstring::npos ? std::wstring() : extendedPath.substr(0, separator);
}

std::wstring FinalPathOf(const std::wstring& extendedPath) {
    if (extendedPath.empty()) return {};
    const FileHandle file(CreateFileW(extendedPath.c_str(), 0,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!file.isOpen()) return {};
    return FinalPathOfOpenFile(file.get());
}

std::wstring FinalPathOfOpenFile(HANDLE file) {
    std::wstring final(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetFinalPathNameByHandleW(file, final.data(), static_cast<DWORD>(final.size()), 0);
        if (length == 0) return {};
        if (length < final.size()) {
            final.resize(length);
            return final;
        }
        final.resize(length);
    }
}

std::optional<bool> IsOpenedByItsOwnName(HANDLE file, const std::wstring& extendedPath) {
    std::wstring folder = FinalPathOf(FolderOf(extendedPath));
    const std::wstring opened = FinalPathOfOpenFile(file);
    if (folder.empty() || opened.empty()) return std::nullopt;
    while (folder.ends_with(L'\\')) folder.pop_back();
    const std::wstring expected = folder + extendedPath.substr(extendedPath.rfind(L'\\'));
    return CompareStringOrdinal(opened.c_str(), static_cast<int>(opened.size()), expected.c_str(),
                                static_cast<int>(expected.size()), TRUE) == CSTR_EQUAL;
}

}  // namespace rendalix::platform::win32
