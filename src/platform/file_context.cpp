#include "platform/file_context.h"

#include <sys/stat.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <utility>

#include "platform/file_context_state.h"
#include "platform/stale_temporaries.h"

namespace rendalix::platform {

namespace fs = std::filesystem;

void FileContext::State::SweepOnce(const fs::path& folder) {
    if (sweptFolders.insert(folder.native()).second) RemoveStaleTemporaryFiles(folder);
}

NativeLookup FileContext::State::LookUpAfterQueuedCopies(std::u16string_view path,
                                                         LookUpFor purpose) {
    for (;;) {
        {
            // Asked under the one lock: a copy claims its target until it has
            // noted its new entry here, which needs the lock, so a copy that
            // has made the file since the look-up still claims it.
            const std::lock_guard lock(mutex);
            NativeLookup lookup = purpose == LookUpFor::Reading
                                      ? LookUpNativePath(listings, path)
                                      : LookUpNativePathToCreate(listings, path);
            if (!QueuedWorkMayChange(lookup)) return lookup;
        }
        copies.Finish();
    }
}

bool FileContext::State::QueuedWorkMayChange(const NativeLookup& lookup) {
    if (copies.Idle() || !lookup.path.has_filename()) return false;
    // A folder that isn't there stays away: no queued work adds folders.
    const std::optional<FileIdentity> folder = FolderIdentity(lookup.path.parent_path());
    return folder && copies.MayChange(*folder, FoldName(lookup.path.filename().native()),
                                      lookup.found == NativeLookup::Found::AsWritten);
}

bool FileContext::State::Queue(const fs::path& target, std::function<void()> work,
                               CopyQueue::Change change) {
    if (!target.has_filename()) return false;
    std::optional<FileIdentity> folder;
    {
        const std::lock_guard lock(mutex);
        folder = FolderIdentity(target.parent_path());
    }
    if (!folder) return false;
    copies.Add(std::move(work), *folder, FoldName(target.filename().native()), change);
    return true;
}

std::optional<FileIdentity> FileContext::State::FolderIdentity(const fs::path& folder) {
    const std::string key = folder.empty() ? std::string(".") : folder.native();
    if (const auto known = folderIdentities.find(key); known != folderIdentities.end()) {
        return known->second;
    }
    struct stat status;
    if (stat(key.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) return std::nullopt;
    const FileIdentity identity{static_cast<std::uint64_t>(status.st_dev),
                                static_cast<std::uint64_t>(status.st_ino)};
    folderIdentities.emplace(key, identity);
    return identity;
}

FileContext::FileContext() : state_(std::make_shared<State>()) {}
FileContext::~FileContext() {
    // The copies asked for are made before the context goes; what one of
    // them threw is no longer anybody's to hear.
    if (!state_) return;
    try {
        state_->copies.Finish();
    } catch (...) {
    }
}
FileContext::FileContext(FileContext&&) noexcept = default;
FileContext& FileContext::operator=(FileContext&&) noexcept = default;

void FileContext::FinishCopies() {
    state_->copies.Finish();
}

}  // namespace rendalix::platform
