#pragma once
// Engine paths as the wide-character Windows calls take them, for the Win32
// platform layer only.
#include <windows.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace rendalix::platform::win32 {

// The same UTF-16 text as wchar_t, which is 16 bits wide on Windows.
std::wstring WideText(std::u16string_view text);
std::u16string EngineText(std::wstring_view text);

// The folders a path that is not fully qualified is taken against: the
// process's current folder, and the current folder Windows keeps for each
// other drive (for "D:name"), "" where it keeps none.
struct CurrentFolders {
    std::wstring process;
    std::function<std::wstring(wchar_t drive)> ofDrive;
};

// The current folders of this process.
CurrentFolders ProcessCurrentFolders();

// The extended-length form ("\\?\C:\..." or "\\?\UNC\server\share\...") of a
// path, built here rather than by GetFullPathNameW, so that every name stays
// the name it is: "con.rtf" or "NUL" is a file, not a device, and "dot.rtf."
// or "sp.rtf " keeps its trailing dot or blank. The path is made absolute
// against `current` (a path rooted without a drive, "\x", against the root
// of the current folder's drive or share; "D:x" against drive D's current
// folder, or D's root where there is none), "/" is turned into "\", doubled
// separators and "." parts are dropped and ".." takes away the part before
// it (never the drive or share: above the root is the root). A separator at
// the end stays. The form is not cut at 260 characters.
//
// A path given in the "\\?\" form is taken as it is when it names a file on
// a drive or a share ("\\?\C:\...", "\\?\UNC\..."), one in the "\\.\" form
// resolved as above; any other path there is a device, and gives "" as an
// empty path does, so that nothing opens it. So does a network path without
// its share ("\\server").
std::wstring ExtendedLengthPath(std::u16string_view path, const CurrentFolders& current);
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
