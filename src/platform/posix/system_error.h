#pragma once
// The POSIX home's errors as FileError, for the platform layer only.
#include <cerrno>

#include "platform/file_error.h"

namespace rendalix::platform::posix {

// The error an errno value stands for, in strerror()'s words.
FileError ErrorFromErrno(int error);
// The same with the code the caller knows better (EISDIR is a file in the
// way for a write, and no regular file for a read).
FileError ErrorFromErrno(int error, FileErrorCode code);

// Notes errno's error where the caller asked for it; always false, so that
// a failing call can return it.
bool NoteErrno(FileError* why, int error = errno);

}  // namespace rendalix::platform::posix
