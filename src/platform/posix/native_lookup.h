#pragma once
// Looking up an engine path on the native file system, for the platform layer
// only: the native path, and what the lookup already learnt about it, so that
// callers need not ask the file system again.
#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <string_view>

#include "platform/posix/folder_listings.h"

namespace rendalix::platform {

struct NativeLookup {
    enum class Found {
        AsWritten,  // the path exists as given; linkStatus is its lstat(), if made
        OtherCase,  // found by ignoring letter case; nothing more is known
        Missing,    // nothing stands there, as written or in another case
    };
    std::filesystem::path path;
    Found found = Found::Missing;
    std::optional<struct stat> linkStatus;
};

// What ToNativePath does, with what it found out on the way; names are
// matched ignoring case through the listings.
NativeLookup LookUpNativePath(FolderListings& listings, std::u16string_view path);

// The same for a path that is usually still missing (a file about to be
// written): its folder's listing is asked first, which spares looking for
// the file itself. A path found as written comes without linkStatus.
NativeLookup LookUpNativePathToCreate(FolderListings& listings, std::u16string_view path);

}  // namespace rendalix::platform
