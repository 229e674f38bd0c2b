#pragma once
// Engine paths as the wide-character Windows calls take them, for the Win32
// platform layer only.
#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

namespace rendalix::platform::win32 {

// The same UTF-16 text as wchar_t, which is 16 bits wide on Windows.
std::wstring WideText(std::u16string_view text);
std::u16string EngineText(std::wstring_view text);

// The extended-length form ("\\?\C:\..." or "\\?\UNC\server\share\...") of a
// path, made absolute against the current folder, with "/" turned into "\"
// and "." and ".." parts resolved as Windows resolves them. This form is not
// cut at 260 characters, and names such as "NUL" or "CON" in it are ordinary
// file names, not devices. A path given in the "\\?\" or "\\.\" form is taken
// when it names a file on a drive or a share ("\\?\C:\...", "\\?\UNC\...");
// any other path there is a device, and gives "" as an empty path does, so
// that nothing opens it.
std::wstring ExtendedLengthPath(std::u16string_view path);

// The folder of an extended-length path: everything before its last "\".
std::wstring FolderOf(const std::wstring& extendedPath);

// The final path of an existing file or folder, links and junctions of every
// part resolved, in extended-length form; "" when it can't be opened.
std::wstring FinalPathOf(const std::wstring& extendedPath);
std::wstring FinalPathOfOpenFile(HANDLE file);

// Whether an open file is the one standing at the path, and not one that a
// link there leads to. Windows opens a link itself when asked to
// (FILE_FLAG_OPEN_REPARSE_POINT), but Wine follows a link of the Linux file
// system whatever it is asked, and shows it as a plain file. Nothing when
// that can't be told: Wine gives no final path longer than MAX_PATH.
std::optional<bool> IsOpenedByItsOwnName(HANDLE file, const std::wstring& extendedPath);

}  // namespace rendalix::platform::win32
