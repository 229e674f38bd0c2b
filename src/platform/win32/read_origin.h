#pragma once
// The Win32 home's origin of read bytes (see read_origin.h), for the Win32
// platform layer only: the open file. It is open with only reading shared, so no
// program can write, cut short, rename or delete it while this lives; the
// origin is kept until the result made from the bytes is in place, and its
// size and last-write time are compared as well, in case a file system does
// not keep that promise.
#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

#include "platform/file_identity.h"
#include "platform/read_origin.h"
#include "platform/win32/win32_handle.h"

namespace rendalix::platform::win32 {

class FileReadOrigin final : public ReadOrigin {
  public:
    // `atOpen` is the file's information taken when it was opened.
    FileReadOrigin(FileHandle file, const BY_HANDLE_FILE_INFORMATION& atOpen);

    // True when the file's size or last-write time is no longer as at opening.
    bool ChangedSince(std::string_view bytesRead) const override;

    FileIdentity Identity() const override;

  private:
    FileHandle file_;
    BY_HANDLE_FILE_INFORMATION atOpen_;
};

// The identity in a file's information.
FileIdentity IdentityOf(const BY_HANDLE_FILE_INFORMATION& information);

// The identity of the file an extended-length path leads to, links followed;
// nothing when there is none.
std::optional<FileIdentity> IdentifyExtendedPath(const std::wstring& path);

}  // namespace rendalix::platform::win32
