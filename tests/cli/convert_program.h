#pragma once
// The built rendalix-convert that the end-to-end tests run, and the
// separator it puts into the paths it prints.
#include <string>

#ifdef _WIN32
#include <windows.h>

#include <filesystem>
#endif

namespace rendalix::testing {

#ifdef _WIN32
// rendalix-convert.exe is built into the same folder as the test program.
inline std::string BuiltConvertProgram() {
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    return std::filesystem::path(std::wstring(path, length))
        .replace_filename("rendalix-convert.exe")
        .string();
}
inline const std::string kProgram = BuiltConvertProgram();
inline const std::string kSep = "\\";
#else
inline const std::string kProgram = RENDALIX_CONVERT_PROGRAM;
inline const std::string kSep = "/";
#endif

}  // namespace rendalix::testing
