#pragma once
// The file system as the engine sees it: wide paths with either separator,
// looked up whatever the letter case of their names.
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_contents.h"

namespace rendalix::platform {

// The native path for an engine path: separators become "/", then an existing
// file or folder is looked up by its exact path first; where that is missing,
// each missing part is matched among its folder's entries ignoring the case of
// A to Z (an exact match first, then the first in name order). Parts that match
// nothing stay as given, so a path to a file still to be created keeps its case.
// Relative paths are relative to the current folder.
std::filesystem::path ToNativePath(std::u16string_view path);

// The engine path for a native path.
std::u16string FromNativePath(const std::filesystem::path& path);

// True when something (file, folder, anything) exists at the path.
bool PathExists(std::u16string_view path);

// True when the path names a folder.
bool IsFolder(std::u16string_view path);

enum class ReadStatus {
    Ok,
    NotOpened,  // missing, not a regular file, or no access
    ReadError,  // opened, but its bytes could not all be read
};

// Reads a whole regular file. A folder, FIFO or device reads as NotOpened and
// never blocks.
ReadStatus ReadRegularFile(std::u16string_view path, std::string& bytes);

// The same, mapping a large file instead of copying it (see FileContents).
ReadStatus ReadRegularFile(std::u16string_view path, FileContents& contents);

// Creates one folder. True when it was created or a folder already stands there.
bool CreateFolder(std::u16string_view path);

// Writes a file whole or not at all: the bytes go to a temporary file in the
// same folder, which is then renamed over the target. Fails, leaving nothing
// behind, when the folder is missing, the target is not a regular file, an
// existing target has no write permission in its mode bits, or any write fails.
bool WriteFileWhole(std::u16string_view path, std::string_view bytes);

// The same for bytes in pieces, written one after the other as if joined.
// When given, `stillValid` is asked after every byte is written and before
// the file takes its name; false abandons the write, leaving nothing behind
// (for bytes that may have been spoilt while they were written).
bool WriteFileWhole(std::u16string_view path, const std::vector<std::string_view>& pieces,
                    const std::function<bool()>& stillValid = {});

// Copies a regular file to a target that must not exist yet. Never replaces an
// existing target and creates no folder; a failed copy leaves no partial target.
bool CopyFileIfAbsent(std::u16string_view source, std::u16string_view target);

struct FolderEntry {
    std::u16string name;      // the entry's name
    std::u16string fullPath;  // folder + kPathSeparator + name
    bool isFolder = false;
};

// The entries of a folder, not recursive, in no particular order. Empty when
// the folder can't be read.
std::vector<FolderEntry> ListFolder(std::u16string_view folder);

}  // namespace rendalix::platform
