#include "platform/folder_lock.h"

#include <windows.h>

#include <cstdio>
#include <optional>
#include <string>

#include "platform/win32/read_origin.h"
#include "platform/win32/win32_path.h"

namespace rendalix::platform {

namespace {

// One name per folder on the machine, whichever path and user reach it:
// "Global\" is shared by every session.
std::wstring LockNameOf(const FileIdentity& folder) {
    wchar_t name[80];
    std::swprintf(name, sizeof name / sizeof name[0], L"Global\\Rendalix.ResultFolder.%llx.%llx",
                  static_cast<unsigned long long>(folder.volume),
                  static_cast<unsigned long long>(folder.file));
    return name;
}

// Whether a mutex that this user can't open stands under the name (another
// user's run holds the folder), rather than none that this user may make.
bool ExistsElsewhere(const std::wstring& name) {
    const HANDLE mutex = OpenMutexW(SYNCHRONIZE, FALSE, name.c_str());
    if (mutex != nullptr) {
        CloseHandle(mutex);
        return true;
    }
    return GetLastError() == ERROR_ACCESS_DENIED;
}

}  // namespace

// The lock is the mutex's existence: the run that creates it holds the
// folder, and the object goes when its handle is closed (or its program
// ends). A run that finds it there (or can't open another user's) closes its
// own handle at once, so it never keeps the object alive for the holder.
FolderLockAttempt FolderLock::TryTake(std::u16string_view folder) {
    Release();
    const std::wstring path = win32::ExtendedLengthPath(folder);
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        return FolderLockAttempt::Unavailable;
    }
    const std::optional<FileIdentity> identity = win32::IdentifyExtendedPath(path);
    if (!identity) return FolderLockAttempt::Unavailable;
    const std::wstring name = LockNameOf(*identity);
    SetLastError(ERROR_SUCCESS);
    const HANDLE mutex = CreateMutexW(nullptr, FALSE, name.c_str());
    const DWORD error = GetLastError();
    if (mutex == nullptr) {
        return error == ERROR_ACCESS_DENIED && ExistsElsewhere(name)
                   ? FolderLockAttempt::HeldElsewhere
                   : FolderLockAttempt::Unavailable;
    }
    if (error == ERROR_ALREADY_EXISTS) {
        CloseHandle(mutex);
        return FolderLockAttempt::HeldElsewhere;
    }
    held_ = reinterpret_cast<std::intptr_t>(mutex);
    return FolderLockAttempt::Taken;
}

void FolderLock::Release() {
    if (!Holds()) return;
    CloseHandle(reinterpret_cast<HANDLE>(held_));
    held_ = kNothing;
}

}  // namespace rendalix::platform
