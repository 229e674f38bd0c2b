#include "platform/file_system.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <optional>

#include "platform/file_context.h"
#include "platform/path.h"
#include "platform/posix/file_context_state.h"
#include "platform/posix/folder_listings.h"
#include "platform/posix/native_lookup.h"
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

// The path with each part that doesn't exist as written replaced by the
// folder entry that matches it ignoring case. From the first part that
// matches nothing on, the parts stay as given. The whole path as given is
// known not to exist. `matched` tells whether the last part was found.
std::string MatchLetterCaseByParts(FolderListings& listings, const std::string& given,
                                   bool& matched) {
    std::string result;
    bool lookingUp = true;
    bool replacedAny = false;
    std::size_t start = 0;
    for (;;) {
        std::size_t end = given.find('/', start);
        if (end == std::string::npos) end = given.size();
        std::string part = given.substr(start, end - start);
        // With nothing replaced yet, the last part leads to the missing path itself.
        const bool knownMissing = end == given.size() && !replacedAny;
        matched = !lookingUp || part.empty() || IsDotEntry(part) ||
                  (!knownMissing && ExistsNative(result + part));
        if (lookingUp && !matched) {
            if (std::optional<std::string> match = listings.FindEntryIgnoringCase(result, part)) {
                replacedAny = replacedAny || *match != part;
                part = std::move(*match);
                matched = true;
            } else {
                lookingUp = false;
            }
        }
        result += part;
        if (end == given.size()) {
            matched = matched && lookingUp;
            return result;
        }
        result += '/';
        start = end + 1;
    }
}

// The last part of a path looked up in the listing of its folder.
struct LastPartLookup {
    std::string folder;     // the path up to and with its last "/", or ""
    std::string_view name;  // the last part, a view into the looked-up path
    std::optional<std::string> match;
};

// Looks the last part up where the folder exists as written, the usual case,
// which costs one look at the folder. Nothing when the folder isn't there as
// written, or the last part is empty or a dot entry.
std::optional<LastPartLookup> LookUpLastPart(FolderListings& listings, const std::string& given) {
    const std::size_t slash = given.rfind('/');
    LastPartLookup lookup;
    lookup.folder = slash == std::string::npos ? std::string() : given.substr(0, slash + 1);
    lookup.name = std::string_view(given).substr(lookup.folder.size());
    if (lookup.name.empty() || IsDotEntry(lookup.name)) return std::nullopt;
    bool folderExists = false;
    lookup.match = listings.FindEntryIgnoringCase(lookup.folder, lookup.name, &folderExists);
    if (!folderExists) return std::nullopt;
    return lookup;
}

// The same as MatchLetterCaseByParts, trying LookUpLastPart first.
std::string MatchLetterCase(FolderListings& listings, const std::string& given, bool& matched) {
    if (const std::optional<LastPartLookup> last = LookUpLastPart(listings, given)) {
        matched = last->match.has_value();
        return matched ? last->folder + *last->match : given;
    }
    return MatchLetterCaseByParts(listings, given, matched);
}

NativeLookup LookUpGivenPath(FolderListings& listings, std::string given) {
    NativeLookup lookup;
    // A name the run has seen in its folder only in another case, as a
    // template names its document with an upper-case extension, needs no
    // look at the name as written.
    if (std::optional<std::string> other = listings.OnlyOtherCaseEntry(given)) {
        lookup.path = std::move(*other);
        lookup.found = NativeLookup::Found::OtherCase;
        return lookup;
    }
    struct stat status;
    if (!given.empty() && lstat(given.c_str(), &status) == 0) {
        lookup.found = NativeLookup::Found::AsWritten;
        lookup.linkStatus = status;
    } else if (!given.empty()) {
        bool matched = false;
        given = MatchLetterCase(listings, given, matched);
        lookup.found = matched ? NativeLookup::Found::OtherCase : NativeLookup::Found::Missing;
    }
    lookup.path = std::move(given);
    return lookup;
}

// Whether a folder entry is a folder, or a link to one. The type the folder
// reports saves looking at the entry itself; links and unknown types need it.
bool IsFolderEntry(DIR* folder, const dirent& entry) {
    if (entry.d_type == DT_DIR) return true;
    if (entry.d_type != DT_LNK && entry.d_type != DT_UNKNOWN) return false;
    struct stat status;
    return fstatat(dirfd(folder), entry.d_name, &status, 0) == 0 && S_ISDIR(status.st_mode);
}

std::string NativeString(std::u16string_view path) {
    return ToNativePath(path).native();
}

// The path with every link and "." or ".." part resolved; empty when it
// can't be resolved (a part is missing).
fs::path RealPath(const fs::path& path) {
    const std::unique_ptr<char, decltype(&std::free)> resolved(realpath(path.c_str(), nullptr),
                                                               &std::free);
    return resolved ? fs::path(resolved.get()) : fs::path();
}

std::u16string JoinFolderAndName(std::u16string_view folder, std::string_view name) {
    std::u16string path(folder);
    if (!path.empty() && !IsPathSeparator(path.back())) path += u'/';
    path += Utf8ToUtf16(name);
    return path;
}

}  // namespace

NativeLookup LookUpNativePath(FolderListings& listings, std::u16string_view path) {
    return LookUpGivenPath(listings, Utf16ToUtf8(WithForwardSlashes(path)));
}

NativeLookup LookUpNativePathToCreate(FolderListings& listings, std::u16string_view path) {
    std::string given = Utf16ToUtf8(WithForwardSlashes(path));
    const std::optional<LastPartLookup> last = LookUpLastPart(listings, given);
    if (!last) return LookUpGivenPath(listings, std::move(given));

    NativeLookup lookup;
    // The listing names the first of the names that differ only in case; the
    // name as written may be another of them.
    struct stat status;
    if (last->match && *last->match != last->name && lstat(given.c_str(), &status) != 0) {
        lookup.path = last->folder + *last->match;
        lookup.found = NativeLookup::Found::OtherCase;
        return lookup;
    }
    if (last->match) {
        lookup.found = NativeLookup::Found::AsWritten;
        if (*last->match != last->name) lookup.linkStatus = status;
    }
    lookup.path = std::move(given);
    return lookup;
}

fs::path ToNativePath(std::u16string_view path) {
    FolderListings listings;
    return LookUpNativePath(listings, path).path;
}

std::u16string FromNativePath(const fs::path& path) {
    return Utf8ToUtf16(path.native());
}

bool FileContext::PathExists(std::u16string_view path) {
    return !path.empty() && ExistsNative(LookUpNativePath(state_->listings, path).path.native());
}

bool FileContext::IsRegularFile(std::u16string_view path) {
    if (path.empty()) return false;
    const NativeLookup lookup = LookUpNativePath(state_->listings, path);
    struct stat status;
    return lookup.found != NativeLookup::Found::Missing &&
           stat(lookup.path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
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

std::vector<FolderEntry> ListFolder(std::u16string_view folder, bool* listed) {
    std::vector<FolderEntry> result;
    if (listed != nullptr) *listed = false;
    if (folder.empty()) return result;
    OpenFolder entries(opendir(NativeString(folder).c_str()));
    if (!entries) return result;
    for (;;) {
        errno = 0;
        const dirent* entry = readdir(entries.get());
        if (entry == nullptr) break;
        const std::string_view name = entry->d_name;
        if (IsDotEntry(name)) continue;
        const bool isFolder = IsFolderEntry(entries.get(), *entry);
        result.push_back(FolderEntry{Utf8ToUtf16(name), JoinFolderAndName(folder, name), isFolder});
    }
    if (errno != 0) {
        result.clear();
    } else if (listed != nullptr) {
        *listed = true;
    }
    return result;
}

bool FileContext::LiesInsideFolder(std::u16string_view path, std::u16string_view folder) {
    if (path.empty() || folder.empty()) return false;
    const fs::path pathFolder = LookUpNativePath(state_->listings, path).path.parent_path();
    const fs::path realFolder = RealPath(LookUpNativePath(state_->listings, folder).path);
    const fs::path realPathFolder = RealPath(pathFolder.empty() ? fs::path(".") : pathFolder);
    if (realFolder.empty() || realPathFolder.empty()) return false;
    const std::string& inner = realPathFolder.native();
    const std::string& outer = realFolder.native();
    if (inner == outer) return true;
    const std::string outerWithSlash = outer.ends_with('/') ? outer : outer + '/';
    return inner.starts_with(outerWithSlash);
}

}  // namespace rendalix::platform
