#pragma once
// The open file that the bytes of a FileContents came from, for the Win32
// platform layer only. The file is open with only reading shared, so no
// program can write, cut short, rename or delete it while this lives; the
// origin is kept until the result made from the bytes is in place, and its
// size and last-write time are compared as well, in case a file system does
// not keep that promise.
#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

#include "platform/file_identity.h"
#include "platform/win32/win32_handle.h"

namespace rendalix::platform {

class ReadOrigin {
  public:
    // `atOpen` is the file's information taken when it was opened.
    ReadOrigin(win32::FileHandle file, const BY_HANDLE_FILE_INFORMATION& atOpen);

    // True when the file's size or last-write time is no longer as at opening.
    bool ChangedSince(std::string_view bytesRead) const;

    FileIdentity Identity() const;

  private:
    win32::FileHandle file_;
    BY_HANDLE_FILE_INFORMATION atOpen_;
};

namespace win32 {

// The identity in a file's information.
FileIdentity IdentityOf(const BY_HANDLE_FILE_INFORMATION& information);

// The identity of the file an extended-length path leads to, links followed;
// nothing when there is none.
std::optional<FileIdentity> IdentifyExtendedPath(const std::wstring& path);

}  // namespace win32

}  // namespace rendalix::platform
