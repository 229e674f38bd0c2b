#include "support/win32_test_link.h"

#include <windows.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace rendalix::testing {

namespace fs = std::filesystem;

namespace {

bool UnderWine() {
    return GetProcAddress(GetModuleHandleW(L"ntdll"), "wine_get_version") != nullptr;
}

// The Linux path Wine keeps a Windows path at.
std::wstring UnixName(const fs::path& path) {
    using ToUnix = char*(CDECL*)(const wchar_t*);
    const auto toUnix = reinterpret_cast<ToUnix>(reinterpret_cast<void (*)()>(
        GetProcAddress(GetModuleHandleW(L"kernel32"), "wine_get_unix_file_name")));
    char* name = toUnix != nullptr ? toUnix(path.c_str()) : nullptr;
    if (name == nullptr) throw std::runtime_error("no Linux name for " + path.string());
    const std::string text = name;
    HeapFree(GetProcessHeap(), 0, name);
    return fs::path(std::u8string(text.begin(), text.end())).wstring();
}

bool Exists(const fs::path& path) {
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Waits up to 5 seconds for the condition.
template <typename Condition>
bool Eventually(Condition condition) {
    for (int attempt = 0; attempt < 500; ++attempt) {
        if (condition()) return true;
        Sleep(10);
    }
    return false;
}

// Wine starts a Linux program named by its path on drive Z:, but tells
// neither its end nor its exit code, so callers look for its effect.
void RunUnixProgram(const std::wstring& name, const std::vector<std::wstring>& arguments) {
    std::wstring commandLine = L"/bin/" + name;
    for (const std::wstring& argument : arguments) commandLine += L" \"" + argument + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (CreateProcessW((L"Z:\\bin\\" + name).c_str(), commandLine.data(), nullptr, nullptr, FALSE,
                       0, nullptr, nullptr, &startup, &process)) {
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
}

}  // namespace

TestLink::TestLink(const fs::path& link, const fs::path& target, bool toFolder)
    : link_(link), toFolder_(toFolder) {
    if (UnderWine()) {
        RunUnixProgram(L"ln", {L"-s", UnixName(target), UnixName(link)});
        made_ = Eventually([&] { return Exists(link_); });
    } else {
        made_ = CreateSymbolicLinkW(link.c_str(), target.c_str(),
                                    (toFolder ? SYMBOLIC_LINK_FLAG_DIRECTORY : 0) |
                                        SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE);
    }
}

TestLink::~TestLink() {
    if (UnderWine()) {
        // Removed before its folder is: Windows' folder removal would go
        // through a Linux link to a folder.
        RunUnixProgram(L"rm", {L"-f", UnixName(link_)});
        Eventually([&] { return !Exists(link_); });
    } else if (toFolder_) {
        RemoveDirectoryW(link_.c_str());
    } else {
        DeleteFileW(link_.c_str());
    }
}

}  // namespace rendalix::testing
