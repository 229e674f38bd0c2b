#pragma once
// A temporary file in a folder that its writer holds open from its creation
// until it takes its final name or is gone, for the Win32 platform layer only.
//
// The file is opened without any sharing and with DELETE access, so no other
// program can open, write, rename or delete it while the writer lives, and the
// writer renames or removes it through its own handle, never by its name. A
// temporary file that someone can open for deleting therefore has no writer
// left (stale_temporaries.h).
#include <windows.h>

#include <optional>
#include <string>

#include "platform/win32/win32_handle.h"

namespace rendalix::platform::win32 {

// A new name for a temporary file in the folder: "\.rendalix-" + 16 random
// lowercase hexadecimal digits + ".tmp" after the folder.
std::wstring TemporaryFileName(const std::wstring& folder);

// Marks an open file for deletion when its last handle closes; the read-only
// attribute is cleared first, as it would stop that. The handle needs DELETE
// and FILE_WRITE_ATTRIBUTES access.
bool DeleteWhenClosed(HANDLE file);

class HeldTemporaryFile {
  public:
    // A new empty temporary file in the folder, open for writing; nothing when
    // the folder can't take one.
    static std::optional<HeldTemporaryFile> Create(const std::wstring& folder);

    // Takes hold of a temporary file just made under the path by someone else
    // in this process (a copy); nothing when it is gone or held elsewhere.
    static std::optional<HeldTemporaryFile> Hold(const std::wstring& path);

    // Removes the file unless it took its final name.
    ~HeldTemporaryFile();
    HeldTemporaryFile(HeldTemporaryFile&& other) noexcept = default;
    HeldTemporaryFile& operator=(HeldTemporaryFile&&) = delete;
    HeldTemporaryFile(const HeldTemporaryFile&) = delete;
    HeldTemporaryFile& operator=(const HeldTemporaryFile&) = delete;

    HANDLE get() const { return file_.get(); }

    // Gives the file the target's name (an extended-length path in the same
    // folder) and lets go of it. With `replace` it takes the place of a file
    // standing there, else only a free name. False, the file kept, when the
    // rename fails.
    bool RenameTo(const std::wstring& target, bool replace);

  private:
    HeldTemporaryFile(FileHandle file, std::wstring path);

    FileHandle file_;
    std::wstring path_;
};

}  // namespace rendalix::platform::win32
