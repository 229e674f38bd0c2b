/*
 * Turns a folder tree into a map of kinds, permission bits and details that can be compared entry
 * by entry, and reports where two byte strings part. SnapshotTree starts the walk in
 * AddFolderEntries, which has DescribeEntry fill each entry and goes down only where the kind came
 * out as "folder", so a link is recorded but not entered. File contents pass through FileBytes
 * into Checksum, and only the size and sum are kept. An entry that can't be looked at or read
 * throws and ends the snapshot instead of being left out. Windows has its own walker and its own
 * form of paths.
 */
#include "conversion/tree_snapshot.h"

#include <gtest/gtest.h>
#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#include <sys/sysmacros.h>
#endif

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <stdexcept>

namespace rendalix::testing {

namespace fs = std::filesystem;

namespace {

// FNV-1a: enough to tell two file contents apart in a test.
std::uint64_t Checksum(std::string_view bytes) {
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (const char byte : bytes) {
        // Without the cast, a byte from 0x80 up would be sign-extended where char is signed and
        // would flip the upper bits of the hash too.
        hash ^= static_cast<unsigned char>(byte);
        hash *= 0x100000001b3ull;
    }
    return hash;
}

#ifdef _WIN32
// Every path in its extended-length form: only that reaches files named
// like devices ("NUL", "con.rtf") or with a trailing dot as the files they are.
fs::path ExactPath(const fs::path& path) {
    fs::path exact = path;  // absolute: the library's own absolute() knows devices
    exact.make_preferred();
    // Paths met during the walk carry the prefix already when they reach FileBytes, so it must not
    // be added twice.
    if (exact.native().starts_with(L"\\\\?\\")) return exact;
    return fs::path(L"\\\\?\\" + exact.native());
}

// Links and junctions are told by their reparse point; Windows has no FIFOs
// or devices in a folder.
TreeEntry DescribeEntry(const WIN32_FIND_DATAW& found, const fs::path& path) {
    TreeEntry entry;
    // Just the read-only attribute is kept as the mode; other attributes, such as the archive bit,
    // don't show up as differences.
    entry.mode = found.dwFileAttributes & FILE_ATTRIBUTE_READONLY;
    // Must be tested before the folder attribute: a junction or folder link carries both, and
    // taken as a folder it would be walked into.
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        entry.kind = "link";
    } else if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        entry.kind = "folder";
    } else {
        const std::string bytes = FileBytes(path);
        entry.kind = "file";
        entry.detail =
            std::to_string(bytes.size()) + " bytes, checksum " + std::to_string(Checksum(bytes));
    }
    return entry;
}

void AddFolderEntries(const fs::path& folder, const std::string& relative, TreeSnapshot& snapshot) {
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileW((folder.native() + L"\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) throw std::runtime_error("can't list " + folder.string());
    do {
        const std::wstring name = found.cFileName;
        // In a do-while loop, continue jumps to the condition, so the next entry is still fetched.
        // Without this skip, "." would make the walk enter the same folder again and again.
        if (name == L"." || name == L"..") continue;
        const fs::path path = folder / name;
        const std::string entryPath =
            relative + (relative.empty() ? "" : "/") + fs::path(name).generic_string();
        TreeEntry entry = DescribeEntry(found, path);
        // Read before the entry is moved into the map, since the text of a moved-from entry can't
        // be relied on.
        const bool isFolder = entry.kind == "folder";
        snapshot[entryPath] = std::move(entry);
        if (isFolder) AddFolderEntries(path, entryPath, snapshot);
    } while (FindNextFileW(search, &found));
    FindClose(search);
}
#else
// st_rdev is the device the node stands for; st_dev would be the file system that holds the node.
std::string DeviceNumbers(const struct stat& status) {
    return std::to_string(major(status.st_rdev)) + "," + std::to_string(minor(status.st_rdev));
}

// Files beyond this size (sparse giants made by tests) are told by their
// size alone; reading them would take forever.
constexpr off_t kLargestFileToRead = off_t{1} << 30;

std::string FileDetail(const fs::path& path, const struct stat& status) {
    // The limit is 1 GiB, and a file of exactly that size is still read.
    if (status.st_size > kLargestFileToRead) return std::to_string(status.st_size) + " bytes";
    const std::string bytes = FileBytes(path);
    return std::to_string(bytes.size()) + " bytes, checksum " + std::to_string(Checksum(bytes));
}

TreeEntry DescribeEntry(const fs::path& path) {
    struct stat status {};
    // lstat() looks at a link itself, so a dangling or looping link is described like any other
    // entry.
    if (lstat(path.c_str(), &status) != 0)
        throw std::runtime_error("can't look at " + path.string());
    TreeEntry entry;
    // Keeps the set-user-ID, set-group-ID and sticky bits along with the nine access bits and
    // drops the file type, which goes into kind.
    entry.mode = status.st_mode & 07777;
    switch (status.st_mode & S_IFMT) {
        case S_IFREG:
            entry.kind = "file";
            entry.detail = FileDetail(path, status);
            break;
        case S_IFDIR:
            entry.kind = "folder";
            break;
        case S_IFLNK:
            entry.kind = "link";
            // The target as the link stores it, whether or not anything is there.
            entry.detail = fs::read_symlink(path).string();
            break;
        case S_IFIFO:
            entry.kind = "fifo";
            break;
        case S_IFCHR:
            entry.kind = "char device";
            entry.detail = DeviceNumbers(status);
            break;
        case S_IFBLK:
            entry.kind = "block device";
            entry.detail = DeviceNumbers(status);
            break;
        default:
            entry.kind = "other";
            break;
    }
    return entry;
}

// Walks down by hand, looking at every entry with lstat(): the library's
// recursive iterator asks whether a link leads to a folder and fails on a
// link loop.
void AddFolderEntries(const fs::path& root, const fs::path& folder, TreeSnapshot& snapshot) {
    for (const fs::directory_entry& item : fs::directory_iterator(folder)) {
        TreeEntry entry = DescribeEntry(item.path());
        const bool isFolder = entry.kind == "folder";
        // Works on the text of the two paths alone, so no link is resolved on the way. The
        // iterator's order doesn't matter, because the map sorts by path.
        snapshot[item.path().lexically_relative(root).generic_string()] = std::move(entry);
        if (isFolder) AddFolderEntries(root, item.path(), snapshot);
    }
}

#endif

// Stops at the end of the shorter text: "abc" against "abcd" gives 3, an offset that is one past
// the end of the first.
std::size_t FirstDifference(const std::string& a, const std::string& b) {
    const auto [inA, inB] = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
    return static_cast<std::size_t>(inA - a.begin());
}

// A short, printable piece of the bytes around an offset.
std::string Excerpt(const std::string& bytes, std::size_t offset) {
    // Up to 20 bytes before the offset and 40 from it on: offset 50 starts at 30, offset 5 at 0.
    // The test comes first because the unsigned subtraction would wrap. The start never passes the
    // offset, so substr() stays in range even when the offset is the end of the text.
    const std::size_t start = offset < 20 ? 0 : offset - 20;
    std::string excerpt;
    for (const char byte : bytes.substr(start, 60)) {
        const auto value = static_cast<unsigned char>(byte);
        if (value >= 0x20 && value < 0x7F) {
            excerpt += byte;
        } else {
            static constexpr char kHex[] = "0123456789ABCDEF";
            excerpt += "\\x";
            excerpt += kHex[value >> 4];
            excerpt += kHex[value & 0x0F];
        }
    }
    return excerpt;
}

}  // namespace

std::string FileBytes(const fs::path& file) {
#ifdef _WIN32
    std::ifstream in(ExactPath(file), std::ios::binary | std::ios::ate);
#else
    std::ifstream in(file, std::ios::binary | std::ios::ate);
#endif
    if (!in) throw std::runtime_error("can't read " + file.string());
    // The stream was opened at its end, so the position is the file's size.
    std::string bytes(static_cast<std::size_t>(in.tellg()), '\0');
    in.seekg(0);
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Fails when fewer bytes came than the size promised; an empty file asks for none and passes.
    if (!in) throw std::runtime_error("can't read " + file.string());
    return bytes;
}

// GoogleTest finds this by its name and argument types and uses it in failure messages. The mode
// is written in octal, so 420 shows as 0644, and the stream is set back to decimal afterwards.
void PrintTo(const TreeEntry& entry, std::ostream* out) {
    *out << entry.kind << " mode 0" << std::oct << entry.mode << std::dec;
    if (!entry.detail.empty()) *out << " (" << entry.detail << ")";
}

TreeSnapshot SnapshotTree(const fs::path& root) {
    TreeSnapshot snapshot;
#ifdef _WIN32
    AddFolderEntries(ExactPath(root), "", snapshot);
#else
    AddFolderEntries(root, root, snapshot);
#endif
    return snapshot;
}

bool IsTemporaryName(std::string_view name) {
    return name.starts_with(".rendalix-");
}

// Adds a failure without ending the test, so the caller goes on to its next check.
void ExpectSameBytes(const std::string& actual, const std::string& expected,
                     const std::string& what) {
    if (actual == expected) return;
    const std::size_t offset = FirstDifference(actual, expected);
    ADD_FAILURE() << what << ": " << actual.size() << " bytes where " << expected.size()
                  << " are expected; they first differ at offset " << offset << "\n  actual:   \""
                  << Excerpt(actual, offset) << "\"\n  expected: \"" << Excerpt(expected, offset)
                  << "\"";
}

}  // namespace rendalix::testing
