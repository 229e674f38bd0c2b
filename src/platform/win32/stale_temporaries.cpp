// Removing the temporary files that ended writers left, on Windows. A writer
// holds its temporary file open without sharing from its creation until the
// file has its final name or is gone (held_temporary_file.h), so a temporary
// file that can be opened for deleting has no writer left: its program was
// killed (TerminateProcess, a power cut) before it could remove the file.
#include "platform/stale_temporaries.h"

#include <windows.h>

#include <string>
#include <vector>

#include "platform/win32/held_temporary_file.h"
#include "platform/win32/win32_handle.h"
#include "platform/win32/win32_path.h"

namespace rendalix::platform {

namespace {

constexpr DWORD kNotAFile = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT;

// The names are ASCII, so any other character rules a name out.
bool IsTemporaryFileName(std::wstring_view name) {
    std::string narrow;
    for (const wchar_t c : name) {
        if (c > 0x7F) return false;
        narrow.push_back(static_cast<char>(c));
    }
    return IsStagingTemporaryName(narrow);
}

// The names in the folder that are named like our temporary files and are
// plain files by their listing (not folders, links or junctions).
std::vector<std::wstring> TemporaryNamesIn(const std::wstring& folder) {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW found;
    const win32::SearchHandle search(FindFirstFileExW((folder + L"\\*").c_str(), FindExInfoBasic,
                                                      &found, FindExSearchNameMatch, nullptr,
                                                      FIND_FIRST_EX_LARGE_FETCH));
    if (!search.isOpen()) return names;
    do {
        if ((found.dwFileAttributes & kNotAFile) == 0 && IsTemporaryFileName(found.cFileName)) {
            names.emplace_back(found.cFileName);
        }
    } while (FindNextFileW(search.get(), &found));
    return names;
}

// Removes one temporary file if it is a regular file nobody holds open. The
// file is opened itself (a link there is never followed; under Wine, which
// follows links of the Linux file system, a file that can't be shown to
// stand at the name stays) without sharing, which fails while its writer, or
// anyone else, has it open; it is then deleted through that handle, so it is
// the file that was checked.
bool RemoveIfStale(const std::wstring& path) {
    win32::FileHandle file(
        CreateFileW(path.c_str(), DELETE | FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES, 0, nullptr,
                    OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!file.isOpen() || GetFileType(file.get()) != FILE_TYPE_DISK) return false;
    BY_HANDLE_FILE_INFORMATION information;
    if (!GetFileInformationByHandle(file.get(), &information) ||
        (information.dwFileAttributes & kNotAFile) != 0 ||
        win32::IsOpenedByItsOwnName(file.get(), path) != true) {
        return false;
    }
    return win32::DeleteWhenClosed(file.get());
}

}  // namespace

int RemoveStaleTemporaryFiles(const std::filesystem::path& folder) {
    std::wstring where = win32::ExtendedLengthPath(folder.empty() ? u"." : folder.u16string());
    if (where.empty()) return 0;
    while (where.ends_with(L'\\')) where.pop_back();
    int removed = 0;
    for (const std::wstring& name : TemporaryNamesIn(where)) {
        removed += RemoveIfStale(where + L"\\" + name) ? 1 : 0;
    }
    return removed;
}

}  // namespace rendalix::platform
