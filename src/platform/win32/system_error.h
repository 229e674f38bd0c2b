#pragma once
// The Win32 home's errors as FileError, for the platform layer only.
#include <windows.h>

#include "platform/file_error.h"

namespace rendalix::platform::win32 {

// The error a system error code stands for, in FormatMessageW()'s words.
FileError ErrorFromCode(DWORD error);
// The same with the code the caller knows better.
FileError ErrorFromCode(DWORD error, FileErrorCode code);

// Notes GetLastError()'s error where the caller asked for it; always false,
// so that a failing call can return it.
bool NoteLastError(FileError* why, DWORD error = GetLastError());

}  // namespace rendalix::platform::win32
