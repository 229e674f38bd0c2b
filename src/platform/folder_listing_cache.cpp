#include "platform/folder_listing_cache.h"

#include <dirent.h>
#include <sys/stat.h>
#include <time.h>

#include <cerrno>
#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <utility>

namespace rendalix::platform {

namespace {

// Enough for the folders of one conversion run; the least recently used
// listing goes when another one is needed.
constexpr std::size_t kMaxListings = 32;

// File systems that keep whole seconds may round a time down by up to this much.
constexpr time_t kCoarseTimestampSlack = 2;

struct FolderCloser {
    void operator()(DIR* folder) const { closedir(folder); }
};
using OpenFolder = std::unique_ptr<DIR, FolderCloser>;

char FoldAsciiCase(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Bytes of A..Z and a..z never occur inside a multi-byte UTF-8 sequence, so
// folding bytes folds the names' letters A to Z and nothing else.
std::string FoldName(std::string_view name) {
    std::string folded(name);
    for (char& c : folded) c = FoldAsciiCase(c);
    return folded;
}

bool SameTime(const timespec& a, const timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

bool Earlier(const timespec& a, const timespec& b) {
    return a.tv_sec != b.tv_sec ? a.tv_sec < b.tv_sec : a.tv_nsec < b.tv_nsec;
}

FileClocks FileClocksNow() {
    FileClocks now;
    clock_gettime(CLOCK_REALTIME_COARSE, &now.coarse);
    clock_gettime(CLOCK_REALTIME, &now.fine);
    return now;
}

}  // namespace

bool LaterChangesShow(const timespec& modified, const FileClocks& now) {
    if (modified.tv_nsec == 0) return modified.tv_sec + kCoarseTimestampSlack < now.coarse.tv_sec;
    if (Earlier(modified, now.coarse)) return true;
    return Earlier(now.coarse, modified) && !Earlier(now.fine, modified);
}

namespace {

struct FolderListing {
    dev_t device = 0;
    ino_t inode = 0;
    timespec modified{};
    bool trusted = false;  // later changes show in `modified`
    // Folded name -> the first name in byte order that folds to it.
    std::unordered_map<std::string, std::string> firstByFoldedName;
    std::uint64_t lastUse = 0;

    bool Describes(const struct stat& status) const {
        return device == status.st_dev && inode == status.st_ino &&
               SameTime(modified, status.st_mtim);
    }

    void Add(std::string_view name) {
        // std::string compares its bytes as unsigned char: plain byte order.
        auto [slot, added] = firstByFoldedName.try_emplace(FoldName(name), name);
        if (!added && name < slot->second) slot->second = std::string(name);
    }

    std::optional<std::string> Find(std::string_view part) const {
        const auto found = firstByFoldedName.find(FoldName(part));
        if (found == firstByFoldedName.end()) return std::nullopt;
        return found->second;
    }
};

// Reads the folder's names. Nothing when it can't be read whole.
std::optional<FolderListing> ReadListing(const std::string& folder, const struct stat& status) {
    FolderListing listing;
    listing.device = status.st_dev;
    listing.inode = status.st_ino;
    listing.modified = status.st_mtim;
    // Taken after the status and before reading: a change the listing misses
    // comes later than this.
    listing.trusted = LaterChangesShow(status.st_mtim, FileClocksNow());
    OpenFolder entries(opendir(folder.c_str()));
    if (!entries) return std::nullopt;
    for (;;) {
        errno = 0;
        const dirent* entry = readdir(entries.get());
        if (entry == nullptr) break;
        listing.Add(entry->d_name);
    }
    if (errno != 0) return std::nullopt;
    return listing;
}

// The key of a folder: "." for the current one, no separator at the end.
std::string FolderKey(std::string folder) {
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder.empty() ? std::string(".") : folder;
}

class ListingCache {
  public:
    std::optional<std::string> Find(const std::string& folder, std::string_view part,
                                    bool& folderExists) {
        const std::string key = FolderKey(folder);
        struct stat status;
        folderExists = stat(key.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
        if (!folderExists) return std::nullopt;
        const std::lock_guard<std::mutex> lock(mutex_);
        auto kept = listings_.find(key);
        if (kept == listings_.end() || !kept->second.trusted || !kept->second.Describes(status)) {
            std::optional<FolderListing> listing = ReadListing(key, status);
            if (!listing) {
                if (kept != listings_.end()) listings_.erase(kept);
                return std::nullopt;
            }
            kept = Keep(key, std::move(*listing));
        }
        kept->second.lastUse = ++useCount_;
        return kept->second.Find(part);
    }

    void NoteNewEntry(const std::filesystem::path& path) {
        const std::string key = FolderKey(path.parent_path().native());
        const std::lock_guard<std::mutex> lock(mutex_);
        const auto kept = listings_.find(key);
        if (kept == listings_.end()) return;
        struct stat status;
        FolderListing& listing = kept->second;
        if (stat(key.c_str(), &status) != 0 || status.st_dev != listing.device ||
            status.st_ino != listing.inode) {
            listings_.erase(kept);
            return;
        }
        listing.Add(path.filename().native());
        listing.modified = status.st_mtim;
    }

  private:
    using Listings = std::unordered_map<std::string, FolderListing>;

    Listings::iterator Keep(const std::string& key, FolderListing listing) {
        auto kept = listings_.find(key);
        if (kept != listings_.end()) {
            kept->second = std::move(listing);
            return kept;
        }
        if (listings_.size() >= kMaxListings) DropLeastRecentlyUsed();
        return listings_.emplace(key, std::move(listing)).first;
    }

    void DropLeastRecentlyUsed() {
        auto oldest = listings_.begin();
        for (auto it = listings_.begin(); it != listings_.end(); ++it) {
            if (it->second.lastUse < oldest->second.lastUse) oldest = it;
        }
        if (oldest != listings_.end()) listings_.erase(oldest);
    }

    std::mutex mutex_;
    Listings listings_;
    std::uint64_t useCount_ = 0;
};

ListingCache& TheListingCache() {
    static ListingCache cache;
    return cache;
}

}  // namespace

std::optional<std::string> FindEntryIgnoringCase(const std::string& folder, std::string_view part,
                                                 bool* folderExists) {
    bool exists = false;
    std::optional<std::string> match = TheListingCache().Find(folder, part, exists);
    if (folderExists != nullptr) *folderExists = exists;
    return match;
}

void NoteNewFolderEntry(const std::filesystem::path& path) {
    if (!path.has_filename()) return;
    TheListingCache().NoteNewEntry(path);
}

}  // namespace rendalix::platform
