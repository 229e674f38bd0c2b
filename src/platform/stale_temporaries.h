#pragma once
// Removing temporary files that an ended writer left in a folder.
//
// A writer holds an exclusive flock() on its temporary file from before the
// file has a name until the name is gone (renamed onto the target or
// removed). A temporary that can be locked therefore has no writer left: its
// process was killed (SIGKILL, a power cut) where no clean-up could run. Only
// such files are removed, so that runs writing into one folder at once never
// remove each other's files.
#include <filesystem>
#include <string_view>

namespace rendalix::platform {

// Whether a name is exactly of the form our temporary files are given:
// ".rendalix-" followed by 16 lowercase hexadecimal digits and ".tmp".
bool IsStagingTemporaryName(std::string_view name);

// Takes the exclusive lock a writer holds on its temporary file. False where
// the file system has no such locks (the file then counts as in use for ever).
bool LockAsWriter(int fd);

// Removes the temporary files in the folder that no writer holds: regular
// files only, never through a link. Returns how many were removed. A run
// does this once per folder, before its first staged file there (see
// file_context.h).
int RemoveStaleTemporaryFiles(const std::filesystem::path& folder);

}  // namespace rendalix::platform
