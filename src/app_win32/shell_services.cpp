#include "app_win32/shell_services.h"

#include <commdlg.h>
#include <objbase.h>
#include <shellapi.h>
#include <shlobj.h>

#include <vector>

#include "app_win32/win_text.h"

namespace rendalix::app_win32 {

namespace {

// No browsing below the domain level, an edit box for the folder's name,
// the newer dialog style (0x52).
constexpr UINT kFolderBrowserFlags = BIF_DONTGOBELOWDOMAIN | BIF_EDITBOX | BIF_NEWDIALOGSTYLE;

// Room for 100 paths of MAX_PATH characters and a separator each, and a
// terminator.
constexpr DWORD kFileNameBufferSize = 26101;

// A path of any length that the shell has for an item list; nothing for an
// item without a file-system path.
std::optional<std::u16string> PathOfItemList(PCIDLIST_ABSOLUTE items) {
    std::vector<wchar_t> path(32768, L'\0');
    if (!SHGetPathFromIDListEx(items, path.data(), static_cast<DWORD>(path.size()),
                               GPFIDL_DEFAULT)) {
        return std::nullopt;
    }
    return ToU16(path.data());
}

}  // namespace

std::optional<std::u16string> WindowsShellServices::ChooseFolder(HWND owner,
                                                                 const std::u16string& title) {
    // The new-style browser needs COM in a single-threaded apartment; a
    // second call on the same thread only adds a reference.
    CoInitialize(nullptr);
    wchar_t displayName[MAX_PATH] = {};
    const std::wstring wideTitle = ToWide(title);
    BROWSEINFOW info = {};
    info.hwndOwner = owner;
    info.pszDisplayName = displayName;
    info.lpszTitle = wideTitle.c_str();
    info.ulFlags = kFolderBrowserFlags;
    PIDLIST_ABSOLUTE items = SHBrowseForFolderW(&info);
    if (items == nullptr) return std::nullopt;
    std::optional<std::u16string> path = PathOfItemList(items);
    CoTaskMemFree(items);
    return path;
}

std::optional<std::u16string> WindowsShellServices::ChooseFile(HWND owner) {
    std::vector<wchar_t> fileName(kFileNameBufferSize, L'\0');
    OPENFILENAMEW dialog = {};
    dialog.lStructSize = sizeof(dialog);
    dialog.hwndOwner = owner;
    dialog.lpstrFile = fileName.data();
    dialog.nMaxFile = kFileNameBufferSize;
    dialog.Flags = OFN_HIDEREADONLY | OFN_EXPLORER | OFN_ENABLESIZING;
    if (!GetOpenFileNameW(&dialog)) return std::nullopt;
    return ToU16(fileName.data());
}

bool WindowsShellServices::OpenFolder(HWND owner, const std::u16string& folder) {
    // ShellExecuteW reports success with a value above 32.
    const auto result = reinterpret_cast<INT_PTR>(
        ShellExecuteW(owner, L"explore", ToWide(folder).c_str(), nullptr, nullptr, SW_SHOW));
    return result > 32;
}

void WindowsShellServices::ShowMessage(HWND owner, const std::u16string& text) {
    MessageBoxW(owner, ToWide(text).c_str(), L"Rendalix", MB_OK | MB_ICONWARNING);
}

}  // namespace rendalix::app_win32
