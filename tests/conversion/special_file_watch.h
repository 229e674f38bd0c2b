#pragma once
// Notices every opening of the FIFOs and devices of a tree. Opening a FIFO
// releases a writer that waits for a reader, and some devices act on being
// opened, so a run must never open one, not even to look at what it is.
#include <filesystem>
#include <string>
#include <vector>

#include "conversion/tree_snapshot.h"

namespace rendalix::testing {

class SpecialFileOpenWatch {
  public:
    // Watches the FIFOs and device nodes of the snapshot (taken of `root`);
    // links are not followed.
    SpecialFileOpenWatch(const std::filesystem::path& root, const TreeSnapshot& snapshot);
    ~SpecialFileOpenWatch();
    SpecialFileOpenWatch(const SpecialFileOpenWatch&) = delete;
    SpecialFileOpenWatch& operator=(const SpecialFileOpenWatch&) = delete;

    // The watched entries (paths relative to the root) opened so far, by
    // anyone, each once. An opening is noted before the call that opens returns.
    std::vector<std::string> OpenedEntries() const;

  private:
    int inotify_ = -1;
    std::vector<std::pair<int, std::string>> watches_;  // watch descriptor, path
};

}  // namespace rendalix::testing
