#include "platform/file_system.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <optional>

#include "platform/path.h"
#include "platform/text_encoding.h"

namespace rendalix::platform {

namespace fs = std::filesystem;

namespace {

struct FolderCloser {
    void operator()(DIR* folder) const { closedir(folder); }
};
using OpenFolder = std::unique_ptr<DIR, FolderCloser>;

bool ExistsNative(const std::string& path) {
    struct stat status;
    return lstat(path.c_str(), &status) == 0;
}

bool IsDotEntry(std::string_view name) {
    return name == "." || name == "..";
}

char FoldAsciiCase(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Bytes of A..Z and a..z never occur inside a multi-byte UTF-8 sequence, so
// folding bytes compares the names' letters A to Z without regard to case.
bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](char x, char y) { return FoldAsciiCase(x) == FoldAsciiCase(y); });
}

// The first entry of the folder, in byte order of the names, whose name equals
// the part ignoring the case of A to Z.
std::optional<std::string> FindEntryIgnoringCase(const std::string& folder, std::string_view part) {
    OpenFolder entries(opendir(folder.empty() ? "." : folder.c_str()));
    if (!entries) return std::nullopt;
    std::optional<std::string> first;
    while (const dirent* entry = readdir(entries.get())) {
        const std::string_view name = entry->d_name;
        if (!EqualIgnoringAsciiCase(name, part)) continue;
        // std::string compares its bytes as unsigned char: plain byte order.
        if (!first || name < *first) first = std::string(name);
    }
    return first;
}

// The path with each part that doesn't exist as written replaced by the
// folder entry that matches it ignoring case. From the first part that
// matches nothing on, the parts stay as given.
std::string MatchLetterCase(const std::string& given) {
    std::string result;
    bool lookingUp = true;
    std::size_t start = 0;
    for (;;) {
        std::size_t end = given.find('/', start);
        if (end == std::string::npos) end = given.size();
        std::string part = given.substr(start, end - start);
        if (lookingUp && !part.empty() && !IsDotEntry(part) && !ExistsNative(result + part)) {
            if (std::optional<std::string> match = FindEntryIgnoringCase(result, part)) {
                part = std::move(*match);
            } else {
                lookingUp = false;
            }
        }
        result += part;
        if (end == given.size()) return result;
        result += '/';
        start = end + 1;
    }
}

std::string NativeString(std::u16string_view path) {
    return ToNativePath(path).native();
}

std::u16string JoinFolderAndName(std::u16string_view folder, std::string_view name) {
    std::u16string path(folder);
    if (!path.empty() && !IsPathSeparator(path.back())) path += u'/';
    path += Utf8ToUtf16(name);
    return path;
}

}  // namespace

fs::path ToNativePath(std::u16string_view path) {
    std::string given = Utf16ToUtf8(WithForwardSlashes(path));
    if (given.empty() || ExistsNative(given)) return given;
    return MatchLetterCase(given);
}

std::u16string FromNativePath(const fs::path& path) {
    return Utf8ToUtf16(path.native());
}

bool PathExists(std::u16string_view path) {
    return !path.empty() && ExistsNative(NativeString(path));
}

bool IsFolder(std::u16string_view path) {
    struct stat status;
    return !path.empty() && stat(NativeString(path).c_str(), &status) == 0 &&
           S_ISDIR(status.st_mode);
}

bool CreateFolder(std::u16string_view path) {
    if (path.empty()) return false;
    const std::string native = NativeString(path);
    if (mkdir(native.c_str(), 0777) == 0) return true;
    struct stat status;
    return errno == EEXIST && stat(native.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

std::vector<FolderEntry> ListFolder(std::u16string_view folder) {
    std::vector<FolderEntry> result;
    if (folder.empty()) return result;
    OpenFolder entries(opendir(NativeString(folder).c_str()));
    if (!entries) return result;
    for (;;) {
        errno = 0;
        const dirent* entry = readdir(entries.get());
        if (entry == nullptr) break;
        const std::string_view name = entry->d_name;
        if (IsDotEntry(name)) continue;
        struct stat status;
        const bool isFolder = fstatat(dirfd(entries.get()), entry->d_name, &status, 0) == 0 &&
                              S_ISDIR(status.st_mode);
        result.push_back(FolderEntry{Utf8ToUtf16(name), JoinFolderAndName(folder, name), isFolder});
    }
    if (errno != 0) result.clear();
    return result;
}

}  // namespace rendalix::platform
