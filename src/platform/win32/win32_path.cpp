#include "platform/win32/win32_path.h"

#include <windows.h>

#include "platform/win32/win32_handle.h"

namespace rendalix::platform::win32 {

namespace {

constexpr std::wstring_view kExtendedPrefix = L"\\\\?\\";
constexpr std::wstring_view kDevicePrefix = L"\\\\.\\";
constexpr std::wstring_view kExtendedUncPrefix = L"\\\\?\\UNC\\";

bool StartsWith(std::wstring_view text, std::wstring_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// "X:\\" at the start.
bool IsDriveRoot(std::wstring_view text) {
    return text.size() >= 3 && text[1] == L':' && text[2] == L'\\' &&
           ((text[0] >= L'A' && text[0] <= L'Z') || (text[0] >= L'a' && text[0] <= L'z'));
}

std::wstring WithBackslashes(std::u16string_view path) {
    std::wstring result = WideText(path);
    for (wchar_t& c : result) {
        if (c == L'/') c = L'\\';
    }
    return result;
}

// GetFullPathNameW, with room for a result of any length.
std::wstring FullPath(const std::wstring& path) {
    std::wstring full(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
        if (length == 0) return path;
        if (length < full.size()) {
            full.resize(length);
            return full;
        }
        full.resize(length);  // the room needed, terminator included
    }
}

}  // namespace

std::wstring WideText(std::u16string_view text) {
    return std::wstring(text.begin(), text.end());
}

std::u16string EngineText(std::wstring_view text) {
    return std::u16string(text.begin(), text.end());
}

std::wstring ExtendedLengthPath(std::u16string_view path) {
    if (path.empty()) return {};
    const std::wstring given = WithBackslashes(path);
    if (StartsWith(given, kExtendedPrefix) || StartsWith(given, kDevicePrefix)) {
        // Files on a drive or a share only: the rest of these namespaces is devices.
        const std::wstring_view rest = std::wstring_view(given).substr(kExtendedPrefix.size());
        if (IsDriveRoot(rest) || StartsWith(rest, L"UNC\\")) {
            return std::wstring(kExtendedPrefix) + std::wstring(rest);
        }
        return {};
    }
    const std::wstring full = FullPath(given);
    if (StartsWith(full, L"\\\\")) return std::wstring(kExtendedUncPrefix) + full.substr(2);
    return std::wstring(kExtendedPrefix) + full;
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
