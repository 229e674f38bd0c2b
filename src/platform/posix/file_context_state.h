#pragma once
// What a FileContext keeps in the POSIX home. For the platform layer only.
#include <filesystem>
#include <set>
#include <string>

#include "platform/file_context.h"
#include "platform/posix/file_context_options.h"
#include "platform/posix/folder_listings.h"

namespace rendalix::platform {

struct FileContext::State {
    FileContextOptions options;
    FolderListings listings;
    std::set<std::string> sweptFolders;  // by the path the run wrote through

    // Removes the stale temporary files of the folder the first time the run
    // is about to stage a file there.
    void SweepOnce(const std::filesystem::path& folder);

    bool NamedTemporariesOnly() const { return options.home && options.home->namedTemporariesOnly; }
    // Makes the call a test asked for after a file is mapped, if any.
    void FileMapped(const std::filesystem::path& file) const {
        if (options.home && options.home->afterMapping) options.home->afterMapping(file);
    }
};

}  // namespace rendalix::platform
