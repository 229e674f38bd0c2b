#pragma once
// The files as one conversion run sees them. A run makes one FileContext at
// its start and does all its file work through it; the context is dropped
// with the run, so that nothing it learnt outlives it.
//
// Names are looked up ignoring letter case through the listing of each
// folder as the run first read it, plus the entries the run itself has
// created since: a file another program adds to a folder during the run
// may be found only by its exact name, and the next run sees it. Before its
// first staged file in a folder, the run removes the temporary files that
// killed writers left there (see stale_temporaries.h), once per folder.
//
// One context serves one thread; two contexts, even in one process, share
// nothing.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/file_contents.h"
#include "platform/file_identity.h"
#include "platform/file_system.h"

namespace rendalix::platform {

// How a context treats the files; the defaults are what a run wants. Tests
// change the rest.
struct FileContextOptions {
    // Called with the native path of every file just after it has been
    // mapped (POSIX), so that a test can change the file under the mapping.
    std::function<void(const std::filesystem::path&)> afterMapping;
    // Stages every write under a hidden temporary name, as on a file system
    // without unnamed temporary files (POSIX).
    bool namedTemporariesOnly = false;
};

class FileContext {
  public:
    explicit FileContext(FileContextOptions options = {});
    ~FileContext();
    FileContext(FileContext&&) noexcept;
    FileContext& operator=(FileContext&&) noexcept;
    FileContext(const FileContext&) = delete;
    FileContext& operator=(const FileContext&) = delete;

    // True when something (file, folder, anything) exists at the path.
    bool PathExists(std::u16string_view path);
    // True when the path leads to a regular file (links followed); the file
    // is not opened.
    bool IsRegularFile(std::u16string_view path);

    // Reads a whole regular file (large ones are mapped, see FileContents).
    // A folder, FIFO or device reads as NotOpened and never blocks.
    ReadStatus ReadRegularFile(std::u16string_view path, FileContents& contents);

    // Writes the pieces, as if joined, to a file that is not yet to be seen
    // under the path's name; StagedWrite::Commit then puts it there. Nothing,
    // leaving nothing behind, when the folder is missing, the target is not
    // a regular file (a link is refused too, never followed), an existing
    // target has no write permission in its mode bits, or any write fails.
    // A StagedWrite may outlive the context it was staged in.
    std::optional<StagedWrite> Stage(std::u16string_view path,
                                     const std::vector<std::string_view>& pieces);

    // Copies a regular file to a target that must not exist yet. Never
    // replaces an existing target and creates no folder; a failed copy leaves
    // no partial target.
    bool CopyFileIfAbsent(std::u16string_view source, std::u16string_view target);

    // The file a path leads to (links followed); nothing when there is none.
    std::optional<FileIdentity> IdentifyFile(std::u16string_view path);

    // True when the path's folder exists and lies in the folder or below it
    // once the links of both have been resolved, so that a file written at
    // the path lands in the folder's real place. The path's last part is not
    // resolved.
    bool LiesInsideFolder(std::u16string_view path, std::u16string_view folder);

    // What the context keeps; each home of the platform layer defines it.
    struct State;

  private:
    std::shared_ptr<State> state_;
};

}  // namespace rendalix::platform
