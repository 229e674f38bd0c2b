#pragma once
// Removing temporary files that an ended writer left in a folder.
//
// A writer holds its temporary file from before the file has a name until
// the name is gone (given to the target or removed): in the POSIX home by an
// exclusive lock (flock, posix/staged_file.h), in the Win32 home by keeping
// it open without sharing (win32/held_temporary_file.h). A temporary file
// that nobody holds therefore has no writer left: its process was killed
// where no clean-up could run. Only such files are removed, so that runs
// writing into one folder at once never remove each other's files.
#include <filesystem>
#include <string_view>

namespace rendalix::platform {

// Whether a name is exactly of the form our temporary files are given:
// ".rendalix-" followed by 16 lowercase hexadecimal digits and ".tmp".
bool IsStagingTemporaryName(std::string_view name);

// Removes the temporary files in the folder that no writer holds: regular
// files only, never through a link. Returns how many were removed. A run
// does this once per folder, before its first staged file there (see
// file_context.h).
int RemoveStaleTemporaryFiles(const std::filesystem::path& folder);

}  // namespace rendalix::platform
