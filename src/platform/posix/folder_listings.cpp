#include "platform/posix/folder_listings.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <memory>
#include <utility>

namespace rendalix::platform {

namespace {

struct FolderCloser {
    void operator()(DIR* folder) const { closedir(folder); }
};
using OpenFolder = std::unique_ptr<DIR, FolderCloser>;

char FoldAsciiCase(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

template <typename Listing>
void AddName(Listing& listing, std::string_view name) {
    auto [slot, added] = listing.try_emplace(FoldName(name));
    auto& names = slot->second;
    if (added) {
        names.first = std::string(name);
    } else if (name == names.first) {
        return;  // a name the run has replaced
    } else if (name < names.first) {
        // std::string compares its bytes as unsigned char: plain byte order.
        names.first = std::string(name);
    }
    ++names.count;
}

// The key of a folder: "." for the current one, no separator at the end.
std::string FolderKey(std::string folder) {
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder.empty() ? std::string(".") : folder;
}

// A folder that can't be opened for listing may still be there to look in
// (no read permission); anything else means it isn't.
bool FolderStandsThere(const std::string& key, int openError) {
    if (openError == ENOENT || openError == ENOTDIR) return false;
    struct stat status;
    return stat(key.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

}  // namespace

// Bytes of A..Z and a..z never occur inside a multi-byte UTF-8 sequence, so
// folding bytes folds the names' letters A to Z and nothing else.
std::string FoldName(std::string_view name) {
    std::string folded(name);
    for (char& c : folded) c = FoldAsciiCase(c);
    return folded;
}

std::optional<std::string> FolderListings::FindEntryIgnoringCase(const std::string& folder,
                                                                 std::string_view part,
                                                                 bool* folderExists) {
    std::string key = FolderKey(folder);
    auto kept = listings_.find(key);
    if (kept == listings_.end()) {
        OpenFolder entries(opendir(key.c_str()));
        if (!entries) {
            if (folderExists != nullptr) *folderExists = FolderStandsThere(key, errno);
            return std::nullopt;
        }
        Listing listing;
        for (;;) {
            errno = 0;
            const dirent* entry = readdir(entries.get());
            if (entry == nullptr) break;
            AddName(listing, entry->d_name);
        }
        // A folder that can't be read whole is not kept, and matches nothing.
        if (folderExists != nullptr) *folderExists = true;
        if (errno != 0) return std::nullopt;
        kept = listings_.emplace(std::move(key), std::move(listing)).first;
    }
    if (folderExists != nullptr) *folderExists = true;
    const auto found = kept->second.find(FoldName(part));
    if (found == kept->second.end()) return std::nullopt;
    return found->second.first;
}

std::optional<std::string> FolderListings::OnlyOtherCaseEntry(const std::string& path) const {
    const std::size_t slash = path.rfind('/');
    const std::string_view name =
        std::string_view(path).substr(slash == std::string::npos ? 0 : slash + 1);
    if (name.empty() || name == "." || name == "..") return std::nullopt;
    const auto kept = listings_.find(
        FolderKey(slash == std::string::npos ? std::string() : path.substr(0, slash)));
    if (kept == listings_.end()) return std::nullopt;
    const auto found = kept->second.find(FoldName(name));
    if (found == kept->second.end() || found->second.count != 1 || found->second.first == name) {
        return std::nullopt;
    }
    return path.substr(0, path.size() - name.size()) + found->second.first;
}

void FolderListings::NoteNewEntry(const std::filesystem::path& path) {
    if (!path.has_filename()) return;
    const auto kept = listings_.find(FolderKey(path.parent_path().native()));
    if (kept != listings_.end()) AddName(kept->second, path.filename().native());
}

}  // namespace rendalix::platform
