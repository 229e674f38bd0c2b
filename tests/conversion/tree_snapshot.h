#pragma once
// What a folder tree holds, entry by entry, so that a test can tell exactly
// what a run changed in it.
#include <filesystem>
#include <map>
#include <ostream>
#include <string>
#include <string_view>

namespace rendalix::testing {

struct TreeEntry {
    std::string kind;    // "file", "folder", "link", "fifo", "char device", ...
    unsigned mode = 0;   // the permission bits
    std::string detail;  // file: size and checksum (size alone when huge); link: its
                         // target; device: its numbers

    bool operator==(const TreeEntry&) const = default;
};

void PrintTo(const TreeEntry& entry, std::ostream* out);

// Entries by their path relative to the root ("a/b"), the root itself left
// out. Links are never followed and only regular files are opened, so FIFOs,
// devices and link loops are safe to look at.
using TreeSnapshot = std::map<std::string, TreeEntry>;

TreeSnapshot SnapshotTree(const std::filesystem::path& root);

// The whole content of a regular file, read in one go.
std::string FileBytes(const std::filesystem::path& file);

// Whether a file or folder name is one the engine gives its temporary files.
bool IsTemporaryName(std::string_view name);

// Compares bytes without printing megabytes: reports the sizes and the first
// offset where they differ.
void ExpectSameBytes(const std::string& actual, const std::string& expected,
                     const std::string& what);

}  // namespace rendalix::testing
