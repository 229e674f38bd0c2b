#include "platform/posix/staged_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <random>
#include <string>
#include <utility>

#include "platform/posix/temporary_names.h"
#include "platform/stale_temporaries.h"

namespace rendalix::platform {

namespace fs = std::filesystem;

namespace {

constexpr int kNameAttempts = 100;

// An unnamed file can only be linked into a folder through its /proc entry.
bool ProcFileDescriptorsAvailable() {
    static const bool available = access("/proc/self/fd", X_OK) == 0;
    return available;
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

// Locks a file that is about to get a temporary name, or has just been
// created under one. False only when someone else holds the lock: a sweep of
// stale files has got to the new name first. Where the file system has no
// locks nobody can take one, and the file goes on without.
bool LockForWriting(int fd) {
    return LockAsWriter(fd) || errno != EWOULDBLOCK;
}

// A descriptor of its own for the writer's lock, which lives until the
// temporary name is gone: the file's own descriptor is closed before that.
posix::FileDescriptor KeepLockOf(int fd) {
    return posix::FileDescriptor(fcntl(fd, F_DUPFD_CLOEXEC, 0));
}

// Whether the name still leads to the open file, so that no sweep removed it
// before the lock was taken.
bool NameLeadsTo(const fs::path& name, int fd) {
    struct stat byName;
    struct stat opened;
    return lstat(name.c_str(), &byName) == 0 && fstat(fd, &opened) == 0 &&
           byName.st_dev == opened.st_dev && byName.st_ino == opened.st_ino;
}

}  // namespace

std::optional<StagedFile> StagedFile::Create(const fs::path& folder, mode_t mode, bool namedOnly) {
    const fs::path where = FolderOrCurrent(folder);
    if (!namedOnly && ProcFileDescriptorsAvailable()) {
        posix::FileDescriptor file(open(where.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode));
        if (file.isOpen()) return StagedFile(std::move(file), {}, where, {}, -1);
        // Not every file system supports O_TMPFILE; a named file does the same job.
    }
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        fs::path name = UniqueHiddenName(where);
        const TerminationSignalsHeld held;
        posix::FileDescriptor file(
            open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
        if (!file.isOpen()) {
            if (errno != EEXIST) return std::nullopt;
            continue;
        }
        // The name exists a moment before the lock: a sweep may take it then,
        // and the next name is tried.
        if (!LockForWriting(file.get()) || !NameLeadsTo(name, file.get())) continue;
        posix::FileDescriptor lock = KeepLockOf(file.get());
        if (!lock.isOpen()) {
            unlink(name.c_str());
            return std::nullopt;
        }
        const int registration = RegisterTemporaryName(name);
        return StagedFile(std::move(file), std::move(lock), where, std::move(name), registration);
    }
    return std::nullopt;
}

StagedFile::StagedFile(posix::FileDescriptor file, posix::FileDescriptor lock, fs::path folder,
                       fs::path temporaryName, int registration)
    : file_(std::move(file)),
      lock_(std::move(lock)),
      folder_(std::move(folder)),
      temporaryName_(std::move(temporaryName)),
      registration_(registration) {}

StagedFile::StagedFile(StagedFile&& other) noexcept
    : file_(std::move(other.file_)),
      lock_(std::move(other.lock_)),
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
        return file_.Close();
    }
    // link() never replaces, and never follows a link standing at the target.
    if (link(temporaryName_.c_str(), target.c_str()) != 0) return false;
    RemoveTemporaryName();
    return true;
}

bool StagedFile::PublishReplacing(const fs::path& target) {
    if (!Finish()) return false;
    // Where nothing stands yet, an unnamed file is linked in at once.
    if (temporaryName_.empty() && linkat(AT_FDCWD, ProcPathOf(fd()).c_str(), AT_FDCWD,
                                         target.c_str(), AT_SYMLINK_FOLLOW) == 0) {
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
    lock_.Close();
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
    // Locked before it has a name, so that no sweep ever takes it for stale;
    // nobody else can hold the lock of a file that has no name yet.
    LockForWriting(fd());
    lock_ = KeepLockOf(fd());
    if (!lock_.isOpen()) return false;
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
    lock_.Close();
}

}  // namespace rendalix::platform
