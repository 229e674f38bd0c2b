#pragma once
// A new file that is written first and only then appears under its name, so
// that nobody sees it half written and a failure leaves nothing behind.
#include <sys/types.h>

#include <filesystem>
#include <optional>

#include "platform/posix/posix_file.h"

namespace rendalix::platform {

// Takes the exclusive lock a writer holds on its temporary file (see
// stale_temporaries.h). False where the file system has no such locks (the
// file then counts as in use for ever).
bool LockAsWriter(int fd);

class StagedFile {
  public:
    // Starts a file in the folder, created with the mode (the umask applies).
    // It is unnamed where the file system allows that (O_TMPFILE), else it
    // has a unique hidden name in the folder, locked while it has that name
    // (always, when `namedOnly`). Nothing when the folder can't take a new
    // file.
    static std::optional<StagedFile> Create(const std::filesystem::path& folder, mode_t mode,
                                            bool namedOnly = false);

    ~StagedFile();
    StagedFile(StagedFile&& other) noexcept;
    StagedFile& operator=(StagedFile&&) = delete;
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;

    int fd() const { return file_.get(); }

    // Gives the written file the target's name, which must be free: fails,
    // changing nothing (errno EEXIST), when anything stands there. The
    // target must lie in the folder the file was started in.
    bool PublishAsNew(const std::filesystem::path& target);

    // Puts the written file in the target's place in one step, replacing
    // what stands there.
    bool PublishReplacing(const std::filesystem::path& target);

  private:
    StagedFile(posix::FileDescriptor file, posix::FileDescriptor lock, std::filesystem::path folder,
               std::filesystem::path temporaryName, int registration);

    // Ends the writing: closes a named file, so that it can be renamed.
    bool Finish();
    // Makes sure the file has a name in the folder (links an unnamed one).
    bool GiveTemporaryName();
    void RemoveTemporaryName();

    posix::FileDescriptor file_;
    // Holds the writer's lock (see stale_temporaries.h) while the file has a
    // temporary name.
    posix::FileDescriptor lock_;
    std::filesystem::path folder_;
    std::filesystem::path temporaryName_;  // empty while the file is unnamed
    int registration_ = -1;                // of temporaryName_, for removal on a signal
};

}  // namespace rendalix::platform
