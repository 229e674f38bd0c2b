#pragma once
// What a FileContext keeps in the POSIX home. For the platform layer only.
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "platform/copy_queue.h"
#include "platform/file_context.h"
#include "platform/file_identity.h"
#include "platform/folder_listings.h"
#include "platform/native_lookup.h"

namespace rendalix::platform {

struct FileContext::State {
    // Guards the members below but `copies`: the copying thread uses them too.
    std::mutex mutex;
    FolderListings listings;
    std::set<std::string> sweptFolders;                    // by the path the run wrote through
    std::map<std::string, FileIdentity> folderIdentities;  // by the path looked at

    // Last, so that its thread ends before the members it uses go.
    CopyQueue copies;

    // Removes the stale temporary files of the folder the first time the run
    // is about to stage a file there. The caller holds the mutex.
    void SweepOnce(const std::filesystem::path& folder);

    // The path looked up as it stands once the queued work is done: with
    // LookUpNativePath, or LookUpNativePathToCreate for a file to be written.
    // A name found only in another case, or not at all, may be one that a
    // queued copy or commit is about to add; a name found as written stays
    // what it is unless a queued commit may replace it. Either way the
    // queued work is then waited for.
    enum class LookUpFor { Reading, Creating };
    NativeLookup LookUpAfterQueuedCopies(std::u16string_view path,
                                         LookUpFor purpose = LookUpFor::Reading);

    // Whether queued work may change what a look-up found. The caller holds
    // the mutex.
    bool QueuedWorkMayChange(const NativeLookup& lookup);

    // Queues work that changes the file at the native path; false, with
    // nothing queued, when the path's folder can't be found (the work then
    // belongs done at once: it can change nothing there).
    bool Queue(const std::filesystem::path& target, std::function<void()> work,
               CopyQueue::Change change);

    // The identity of a folder ("" is the current one) the run has looked at,
    // asked once per run; nothing when it can't be found. The caller holds
    // the mutex.
    std::optional<FileIdentity> FolderIdentity(const std::filesystem::path& folder);
};

}  // namespace rendalix::platform
