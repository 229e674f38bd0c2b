/*
 * Gives a test a directory of its own under the system's temporary one. The constructor claims it
 * and sets path_, the other members resolve UTF-8 names against path_, and the destructor, written
 * separately for Windows and POSIX, empties and removes it. RelativePath converts names on the way
 * in, EnginePath converts paths on the way out.
 */
#include "support/temp_folder.h"

#ifdef _WIN32
#include <windows.h>
#endif

#include <algorithm>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

#include "platform/text_encoding.h"

namespace rendalix::testing {

namespace fs = std::filesystem;

namespace {

// A relative path from UTF-8 text. On Windows a narrow path would be taken in
// the system code page, so the text is given as UTF-8 explicitly there.
fs::path RelativePath(std::string_view utf8) {
#ifdef _WIN32
    return fs::path(std::u8string(utf8.begin(), utf8.end()));
#else
    return fs::path(utf8);
#endif
}

std::u16string EnginePath(const fs::path& path) {
#ifdef _WIN32
    return path.u16string();
#else
    // A POSIX path is a plain byte string; its bytes are taken as UTF-8 here.
    return platform::Utf8ToUtf16(path.string());
#endif
}

}  // namespace

TempFolder::TempFolder() {
    std::random_device random;
    const fs::path base = fs::temp_directory_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        fs::path candidate = base / ("rendalix-test-" + std::to_string(random()));
        // False means a directory of that name already exists, so another number is drawn. Other
        // errors throw at once instead of using up the attempts.
        if (fs::create_directory(candidate)) {
            path_ = candidate;
            return;
        }
    }
    throw std::runtime_error("can't create a temporary folder");
}

#ifdef _WIN32
// Everything below a folder given in the extended-length form, read-only
// files and files named like devices ("NUL", "con.rtf") or with a trailing
// dot included: only that form reaches them. Links are removed, not followed.
namespace {
// Empties the folder but leaves the folder itself to the caller, since RemoveDirectoryW takes only
// empty ones.
void RemoveTree(const std::wstring& folder) {
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = found.cFileName;
            // Following these two would recurse into the same folder forever or climb out to its
            // parent.
            if (name == L"." || name == L"..") continue;
            const std::wstring path = folder + L"\\" + name;
            // DeleteFileW refuses a read-only file, so the attribute is cleared first.
            SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
            const DWORD attributes = found.dwFileAttributes;
            if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
                DeleteFileW(path.c_str());
            } else {
                if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) RemoveTree(path);
                RemoveDirectoryW(path.c_str());
            }
        } while (FindNextFileW(search, &found));
        FindClose(search);
    }
}
}  // namespace

TempFolder::~TempFolder() {
    fs::path root = path_;
    root.make_preferred();
    const std::wstring extended = L"\\\\?\\" + root.native();
    RemoveTree(extended);
    RemoveDirectoryW(extended.c_str());
}
#else
TempFolder::~TempFolder() {
    // An exception leaving a destructor would end the test program, so errors go into a code
    // nobody reads.
    std::error_code ignored;
    // Tests may leave read-only folders behind; make them writable first.
    for (auto it = fs::recursive_directory_iterator(path_, ignored);
         it != fs::recursive_directory_iterator(); it.increment(ignored)) {
        // An entry is handled before the iterator descends into it. Links are skipped because
        // permissions would follow them to a target that may lie outside.
        if (it->is_directory(ignored) && !it->is_symlink(ignored)) {
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
        }
    }
    fs::remove_all(path_, ignored);
}
#endif

std::u16string TempFolder::u16() const {
    return EnginePath(path_);
}

std::u16string TempFolder::u16(std::string_view relative) const {
    // An absolute `relative` would replace path_, not extend it.
    return EnginePath(path_ / RelativePath(relative));
}

fs::path TempFolder::Write(std::string_view relative, std::string_view bytes) const {
    const fs::path file = path_ / RelativePath(relative);
    // For "a/b.txt" this creates "a"; for "b.txt" the parent is path_ itself and nothing is made.
    fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Catches a failed open too, as the stream then stays failed through the write.
    if (!out) throw std::runtime_error("can't write " + file.string());
    return file;
}

fs::path TempFolder::MakeFolder(std::string_view relative) const {
    const fs::path folder = path_ / RelativePath(relative);
    fs::create_directories(folder);
    return folder;
}

std::string TempFolder::Read(std::string_view relative) const {
    std::ifstream in(path_ / RelativePath(relative), std::ios::binary);
    // An empty file also gives "", so only Exists tells it from a missing one.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool TempFolder::Exists(std::string_view relative) const {
    std::error_code ignored;
    // The link itself is looked at, so one with a missing target still counts.
    return fs::exists(fs::symlink_status(path_ / RelativePath(relative), ignored));
}

std::u16string U16(std::string_view utf8) {
    return platform::Utf8ToUtf16(utf8);
}
std::string U8(std::u16string_view text) {
    return platform::Utf16ToUtf8(text);
}

std::vector<std::string> NamesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    // Directory iteration has no set order; sorting makes lists comparable, with "B" before "a".
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace rendalix::testing
