#pragma once
// The file system as the engine sees it: wide paths with either separator,
// looked up whatever the letter case of their names.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_contents.h"
#include "platform/file_error.h"
#include "platform/file_identity.h"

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
    NotOpened,  // missing, or not a regular file
    NoAccess,   // a regular file that stands there but can't be opened (no access)
    ReadError,  // opened, but its bytes could not all be read
};

// Creates one folder. True when it was created or a folder already stands there.
bool CreateFolder(std::u16string_view path);

// A file written in two steps, so that the caller can check its sources
// between them: FileContext::Stage writes every byte to a file that is not
// yet to be seen under the target's name (a temporary file in the target's
// folder), Commit then puts it in the target's place in one step, replacing
// what stands there. Dropped without Commit, it leaves nothing behind.
class StagedWrite {
  public:
    ~StagedWrite();
    StagedWrite(StagedWrite&& other) noexcept;
    StagedWrite& operator=(StagedWrite&&) = delete;
    StagedWrite(const StagedWrite&) = delete;
    StagedWrite& operator=(const StagedWrite&) = delete;

    // The file that stands at the target now and that Commit would replace;
    // nothing when the target is free (as the run's view of its folder
    // shows, see file_context.h).
    std::optional<FileIdentity> TargetIdentity() const;

    // Gives the staged file the target's name. False when that fails; the
    // target is then as it was, and `why` (when given) learns the reason. A
    // target that was free when staged and has been taken since is never
    // replaced.
    bool Commit(FileError* why = nullptr);

  private:
    friend class FileContext;
    struct Impl;
    explicit StagedWrite(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

struct FolderEntry {
    std::u16string name;      // the entry's name
    std::u16string fullPath;  // folder + kPathSeparator + name
    bool isFolder = false;
};

// The entries of a folder, not recursive, in no particular order. Empty when
// the folder can't be read; `listed`, when given, then tells false.
std::vector<FolderEntry> ListFolder(std::u16string_view folder, bool* listed = nullptr);

}  // namespace rendalix::platform
