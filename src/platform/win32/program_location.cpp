#include "platform/program_location.h"

// windows.h first: the shell headers build on it.
#include <windows.h>
//
#include <knownfolders.h>
#include <shlobj.h>

#include <utility>

#include "platform/win32/win32_path.h"

namespace rendalix::platform {

namespace {

std::u16string OwnModulePath() {
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0) return {};
        if (length < buffer.size()) {
            buffer.resize(length);
            return win32::EngineText(buffer);
        }
        // Cut off to the buffer's size: try again with more room.
        buffer.resize(buffer.size() * 2);
    }
}

}  // namespace

std::u16string ProgramPath() {
    return OwnModulePath();
}

std::u16string UserDataFolder() {
    PWSTR folder = nullptr;
    std::u16string result;
    if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_ProgramData, 0, nullptr, &folder))) {
        result = win32::EngineText(folder);
    }
    CoTaskMemFree(folder);
    while (!result.empty() && (result.back() == u'\\' || result.back() == u'/')) result.pop_back();
    return result;
}

}  // namespace rendalix::platform
