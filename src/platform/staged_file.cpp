#include "platform/staged_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <random>
#include <string>
#include <utility>

#include "platform/folder_listing_cache.h"
#include "platform/temporary_names.h"

namespace rendalix::platform {

namespace fs = std::filesystem;

namespace {

constexpr int kNameAttempts = 100;

bool& NamedStagingOnly() {
    static bool namedOnly = false;
    return namedOnly;
}

// An unnamed file can only be linked into a folder through its /proc entry.
bool ProcFileDescriptorsAvailable() {
    static const bool available = access("/proc/self/fd", X_OK) == 0;
    return available;
}

bool UnnamedFilesAllowed() {
    return !NamedStagingOnly() && ProcFileDescriptorsAvailable();
}

std::string ProcPathOf(int fd) {
    return "/proc/self/fd/" + std::to_string(fd);
}

// A hidden name that no other writer is likely to pick at the same time.
fs::path UniqueHiddenName(const fs::path& folder) {
    thread_local std::mt19937_64 random{std::random_device{}()};
    char suffix[17];
    std::snprintf(suffix, sizeof suffix, "%016llx", static_cast<unsigned long long>(random()));
    return folder / (std::string(".rendalix-") + suffix + ".tmp");
}

fs::path FolderOrCurrent(const fs::path& folder) {
    return folder.empty() ? fs::path(".") : folder;
}

}  // namespace

std::optional<StagedFile> StagedFile::Create(const fs::path& folder, mode_t mode) {
    const fs::path where = FolderOrCurrent(folder);
    if (UnnamedFilesAllowed()) {
        posix::FileDescriptor file(open(where.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode));
        if (file.isOpen()) return StagedFile(std::move(file), where, {}, -1);
        // Not every file system supports O_TMPFILE; a named file does the same job.
    }
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        fs::path name = UniqueHiddenName(where);
        const TerminationSignalsHeld held;
        posix::FileDescriptor file(
            open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
        if (file.isOpen()) {
            const int registration = RegisterTemporaryName(name);
            return StagedFile(std::move(file), where, std::move(name), registration);
        }
        if (errno != EEXIST) return std::nullopt;
    }
    return std::nullopt;
}

StagedFile::StagedFile(posix::FileDescriptor file, fs::path folder, fs::path temporaryName,
                       int registration)
    : file_(std::move(file)),
      folder_(std::move(folder)),
      temporaryName_(std::move(temporaryName)),
      registration_(registration) {}

StagedFile::StagedFile(StagedFile&& other) noexcept
    : file_(std::move(other.file_)),
      folder_(std::move(other.folder_)),
      temporaryName_(std::exchange(other.temporaryName_, {})),
      registration_(std::exchange(other.registration_, -1)) {}

StagedFile::~StagedFile() {
    RemoveTemporaryName();
}

bool StagedFile::PublishAsNew(const fs::path& target) {
    if (!Finish()) return false;
    if (temporaryName_.empty()) {
        // linkat() never replaces: it fails with EEXIST when the name is taken.
        if (linkat(AT_FDCWD, ProcPathOf(fd()).c_str(), AT_FDCWD, target.c_str(),
                   AT_SYMLINK_FOLLOW) != 0) {
            return false;
        }
        NoteNewFolderEntry(target);
        return file_.Close();
    }
    // link() never replaces, and never follows a link standing at the target.
    const bool linked = link(temporaryName_.c_str(), target.c_str()) == 0;
    RemoveTemporaryName();
    if (linked) NoteNewFolderEntry(target);
    return linked;
}

bool StagedFile::PublishReplacing(const fs::path& target) {
    if (!Finish()) return false;
    // Where nothing stands yet, an unnamed file is linked in at once.
    if (temporaryName_.empty() && linkat(AT_FDCWD, ProcPathOf(fd()).c_str(), AT_FDCWD,
                                         target.c_str(), AT_SYMLINK_FOLLOW) == 0) {
        NoteNewFolderEntry(target);
        return file_.Close();
    }
    // rename() needs a name to move, so an unnamed file gets a temporary one first.
    if (!GiveTemporaryName()) return false;
    {
        // rename() replaces a link standing at the target, never what it leads to.
        const TerminationSignalsHeld held;
        if (rename(temporaryName_.c_str(), target.c_str()) != 0) return false;
        temporaryName_.clear();
        UnregisterTemporaryName(std::exchange(registration_, -1));
    }
    NoteNewFolderEntry(target);
    return true;
}

bool StagedFile::Finish() {
    // No fsync: a file is whole or absent for anyone reading it, even when this
    // process is killed, because it appears under its name only by a link or a
    // rename once all its bytes are written. Surviving a power cut is left to
    // the file system, as with any copy.
    return temporaryName_.empty() || file_.Close();
}

bool StagedFile::GiveTemporaryName() {
    if (!temporaryName_.empty()) return true;
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        fs::path name = UniqueHiddenName(folder_);
        const TerminationSignalsHeld held;
        if (linkat(AT_FDCWD, ProcPathOf(fd()).c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) ==
            0) {
            registration_ = RegisterTemporaryName(name);
            temporaryName_ = std::move(name);
            return file_.Close();
        }
        if (errno != EEXIST) return false;
    }
    return false;
}

void StagedFile::RemoveTemporaryName() {
    if (temporaryName_.empty()) return;
    const TerminationSignalsHeld held;
    unlink(temporaryName_.c_str());
    temporaryName_.clear();
    UnregisterTemporaryName(std::exchange(registration_, -1));
}

ScopedNamedStagingOnly::ScopedNamedStagingOnly()
    : previous_(std::exchange(NamedStagingOnly(), true)) {}

ScopedNamedStagingOnly::~ScopedNamedStagingOnly() {
    NamedStagingOnly() = previous_;
}

}  // namespace rendalix::platform
