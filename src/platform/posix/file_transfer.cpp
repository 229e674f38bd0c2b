// Reading, writing and copying whole files.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <optional>
#include <vector>

#include "platform/file_contents.h"
#include "platform/file_context.h"
#include "platform/file_system.h"
#include "platform/posix/file_context_state.h"
#include "platform/posix/native_lookup.h"
#include "platform/posix/posix_file.h"
#include "platform/posix/read_origin.h"
#include "platform/posix/staged_file.h"
#include "platform/posix/system_error.h"

namespace rendalix::platform {

namespace fs = std::filesystem;

namespace {

std::size_t AskPhysicalMemoryBytes() {
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGE_SIZE);
    if (pages <= 0 || pageSize <= 0) return SIZE_MAX;
    return static_cast<std::size_t>(pages) * static_cast<std::size_t>(pageSize);
}

std::size_t PhysicalMemoryBytes() {
    static const std::size_t bytes = AskPhysicalMemoryBytes();
    return bytes;
}

// Files from this size on are mapped rather than read: reading them costs a
// copy and as much fresh memory, which is slow to come by in large amounts.
constexpr std::size_t kMapFrom = 1024 * 1024;

constexpr mode_t kNewFileMode = 0666;  // the umask takes off what the user doesn't want
constexpr mode_t kPermissionBits = 07777;

bool IsOneOfOurGroups(gid_t group) {
    if (group == getegid()) return true;
    const int count = getgroups(0, nullptr);
    if (count <= 0) return false;
    std::vector<gid_t> groups(static_cast<std::size_t>(count));
    const int filled = getgroups(count, groups.data());
    if (filled < 0) return false;
    groups.resize(static_cast<std::size_t>(filled));
    return std::find(groups.begin(), groups.end(), group) != groups.end();
}

// Whether the mode bits of the file's owner, group or others, whichever class
// applies to us, allow writing. Unlike the kernel this makes no exception for
// root: a file marked read-only stays unchanged for everybody.
bool ModeAllowsUsToWrite(const struct stat& status) {
    if (status.st_uid == geteuid()) return (status.st_mode & S_IWUSR) != 0;
    if (IsOneOfOurGroups(status.st_gid)) return (status.st_mode & S_IWGRP) != 0;
    return (status.st_mode & S_IWOTH) != 0;
}

// What a staged write is about to replace.
struct WriteTarget {
    fs::path path;
    std::optional<mode_t> previousMode;  // the mode of the file it replaces, if any
};

// Whether a file standing at the target may be replaced; its mode, which the
// new file takes over, when it may. A link is never followed, whatever it
// leads to: that could put the bytes anywhere, and replacing the link would
// drop what the user put there.
std::optional<mode_t> ReplaceableMode(const struct stat& status) {
    if (!S_ISREG(status.st_mode) || !ModeAllowsUsToWrite(status)) return std::nullopt;
    return status.st_mode & kPermissionBits;
}

// Why a file standing at a write's target may not be replaced.
FileError WhyNotReplaceable(const struct stat& status) {
    if (S_ISDIR(status.st_mode)) return posix::ErrorFromErrno(EISDIR);
    if (!S_ISREG(status.st_mode)) return posix::ErrorFromErrno(EEXIST);
    return posix::ErrorFromErrno(EACCES);
}

// Where the bytes for a path may go, or nothing when the write must be refused.
std::optional<WriteTarget> CheckWriteTarget(const NativeLookup& lookup, FileError* why) {
    const fs::path& path = lookup.path;
    if (path.empty() || !path.has_filename()) {
        posix::NoteErrno(why, EISDIR);
        return std::nullopt;
    }
    if (lookup.found == NativeLookup::Found::Missing) return WriteTarget{path, std::nullopt};
    struct stat status;
    if (lookup.linkStatus) {
        status = *lookup.linkStatus;
    } else if (lstat(path.c_str(), &status) != 0) {
        if (errno != ENOENT) {
            posix::NoteErrno(why);
            return std::nullopt;
        }
        return WriteTarget{path, std::nullopt};
    }
    const std::optional<mode_t> mode = ReplaceableMode(status);
    if (!mode) {
        NoteFileError(why, WhyNotReplaceable(status));
        return std::nullopt;
    }
    return WriteTarget{path, *mode};
}

// Why nothing was found at a path, as the system tells it (a name too long
// is missing too).
int WhyMissing(const fs::path& path) {
    struct stat status;
    return path.empty() || lstat(path.c_str(), &status) == 0 ? ENOENT : errno;
}

// Why a file could not be opened for reading, from the status and errno that
// OpenRegularFileForReading left.
FileError WhyNotOpened(const struct stat& status, int error) {
    if (S_ISDIR(status.st_mode))
        return posix::ErrorFromErrno(EISDIR, FileErrorCode::NotARegularFile);
    if (status.st_mode != 0 && !S_ISREG(status.st_mode)) {
        return FileError{FileErrorCode::NotARegularFile, u"not a regular file"};
    }
    return posix::ErrorFromErrno(error);
}

// Opens a regular file that is to be read whole. NotOpened as ReadRegularFile
// says; ReadError when it is larger than the machine's memory and so can't be
// held whole (sparse files make such sizes cheap to meet).
ReadStatus OpenForWholeRead(FileContext::State& context, std::u16string_view path,
                            posix::FileDescriptor& file, struct stat& status,
                            std::string& nativePath, FileError* why) {
    if (path.empty()) return posix::NoteErrno(why, ENOENT), ReadStatus::NotOpened;
    const NativeLookup lookup = LookUpNativePath(context.listings, path);
    if (lookup.found == NativeLookup::Found::Missing) {
        return posix::NoteErrno(why, WhyMissing(lookup.path)), ReadStatus::NotOpened;
    }
    file = posix::OpenRegularFileForReading(lookup.path, status,
                                            lookup.linkStatus ? &*lookup.linkStatus : nullptr);
    if (!file.isOpen()) {
        const int error = errno;
        NoteFileError(why, WhyNotOpened(status, error));
        return S_ISREG(status.st_mode) && error != ENOENT ? ReadStatus::NoAccess
                                                          : ReadStatus::NotOpened;
    }
    nativePath = lookup.path.native();
    if (static_cast<std::size_t>(status.st_size) > PhysicalMemoryBytes()) {
        return posix::NoteErrno(why, ENOMEM), ReadStatus::ReadError;
    }
    return ReadStatus::Ok;
}

}  // namespace

ReadStatus FileContext::ReadRegularFile(std::u16string_view path, FileContents& contents,
                                        FileError* why) {
    contents = FileContents();
    posix::FileDescriptor file;
    struct stat atOpen;
    std::string nativePath;
    const ReadStatus opened = OpenForWholeRead(*state_, path, file, atOpen, nativePath, why);
    if (opened != ReadStatus::Ok) return opened;
    const auto sizeAtOpen = static_cast<std::size_t>(atOpen.st_size);
    // The file stays open with its bytes, so that a change can still be found
    // out once they have been used.
    auto origin = std::make_unique<posix::FileReadOrigin>(std::move(file), atOpen);
    const int fd = origin->fd();
    // A mapping shows later changes of the file, which only its times can
    // tell afterwards; where they may not, the bytes are read instead.
    if (sizeAtOpen >= kMapFrom && !origin->ChangesMayNotShow()) {
        const std::optional<std::string_view> mapped = origin->Map(sizeAtOpen);
        // Mapped while its size stayed as it was: else it is read.
        struct stat status;
        if (mapped && fstat(fd, &status) == 0 &&
            static_cast<std::size_t>(status.st_size) == sizeAtOpen) {
            state_->FileMapped(nativePath);
            contents = FileContents::HeldBy(std::move(origin), *mapped);
            return ReadStatus::Ok;
        }
        origin->DropMapping();
    }
    try {
        // Room for one byte more than expected, left uninitialised: a file
        // that has grown since it was opened fills it and is read on.
        auto buffer = std::unique_ptr<char[]>(new char[sizeAtOpen + 1]);
        std::size_t filled = 0;
        if (!posix::ReadUpTo(fd, buffer.get(), sizeAtOpen + 1, sizeAtOpen, filled)) {
            return posix::NoteErrno(why), ReadStatus::ReadError;
        }
        if (filled <= sizeAtOpen) {
            if (filled < sizeAtOpen) {
                NoteFileError(why, ChangedWhileReadError());
                return ReadStatus::ReadError;
            }
            contents = FileContents::FromBuffer(std::move(buffer), filled);
        } else {
            std::string bytes(buffer.get(), filled);
            buffer.reset();
            if (!posix::ReadToEnd(fd, bytes)) return posix::NoteErrno(why), ReadStatus::ReadError;
            contents = FileContents(std::move(bytes));
        }
        contents.KeepOrigin(std::move(origin));
        return ReadStatus::Ok;
    } catch (const std::bad_alloc&) {
        // Too large for the memory left: reported like any unreadable file.
    }
    posix::NoteErrno(why, ENOMEM);
    return ReadStatus::ReadError;
}

struct StagedWrite::Impl {
    StagedFile file;
    fs::path target;
    // Nothing stood at the target when it was staged, as far as the run knew.
    bool targetFree;
    // The run's context, to note the new entry in.
    std::shared_ptr<FileContext::State> context;
};

std::optional<StagedWrite> FileContext::Stage(std::u16string_view path,
                                              const std::vector<std::string_view>& pieces,
                                              FileError* why) {
    if (path.empty()) return posix::NoteErrno(why, ENOENT), std::nullopt;
    const std::optional<WriteTarget> target =
        CheckWriteTarget(LookUpNativePathToCreate(state_->listings, path), why);
    if (!target) return std::nullopt;
    const fs::path folder = target->path.parent_path();
    // Temporary files left by killed runs go before this run adds its own.
    state_->SweepOnce(folder.empty() ? fs::path(".") : folder);
    std::optional<StagedFile> staged =
        StagedFile::Create(folder, kNewFileMode, state_->NamedTemporariesOnly());
    if (!staged) return posix::NoteErrno(why), std::nullopt;
    // Noted before the staged file goes, which may change errno.
    if (target->previousMode && fchmod(staged->fd(), *target->previousMode) != 0) {
        return posix::NoteErrno(why), std::nullopt;
    }
    if (!posix::WriteAll(staged->fd(), pieces)) return posix::NoteErrno(why), std::nullopt;
    return StagedWrite(std::make_unique<StagedWrite::Impl>(
        StagedWrite::Impl{std::move(*staged), target->path, !target->previousMode, state_}));
}

StagedWrite::StagedWrite(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
StagedWrite::~StagedWrite() = default;
StagedWrite::StagedWrite(StagedWrite&& other) noexcept = default;

std::optional<FileIdentity> StagedWrite::TargetIdentity() const {
    // A target free as the run saw it stays free: Commit never replaces
    // anything that has come to stand there since.
    if (impl_->targetFree) return std::nullopt;
    struct stat status;
    if (stat(impl_->target.c_str(), &status) != 0) return std::nullopt;
    return FileIdentity{static_cast<std::uint64_t>(status.st_dev),
                        static_cast<std::uint64_t>(status.st_ino)};
}

bool StagedWrite::Commit(FileError* why) {
    Impl& staged = *impl_;
    FileContext::State& context = *staged.context;
    // Linked in where the target is still free, which never replaces.
    // Something that has come to stand there since the run looked is left as
    // it is: it was not checked against the run's sources.
    const bool published = staged.targetFree ? staged.file.PublishAsNew(staged.target)
                                             : staged.file.PublishReplacing(staged.target);
    if (!published) return posix::NoteErrno(why);
    context.listings.NoteNewEntry(staged.target);
    return true;
}

std::optional<FileIdentity> FileContext::IdentifyFile(std::u16string_view path) {
    if (path.empty()) return std::nullopt;
    const NativeLookup lookup = LookUpNativePath(state_->listings, path);
    if (lookup.found == NativeLookup::Found::Missing) return std::nullopt;
    // What the look-up saw of a file that is no link is what it leads to.
    struct stat status;
    if (lookup.linkStatus && !S_ISLNK(lookup.linkStatus->st_mode)) {
        status = *lookup.linkStatus;
    } else if (stat(lookup.path.c_str(), &status) != 0) {
        return std::nullopt;
    }
    return FileIdentity{static_cast<std::uint64_t>(status.st_dev),
                        static_cast<std::uint64_t>(status.st_ino)};
}

bool FileContext::CopyFileIfAbsent(std::u16string_view source, std::u16string_view target,
                                   FileError* why) {
    if (source.empty() || target.empty()) return posix::NoteErrno(why, ENOENT);
    State& context = *state_;
    const NativeLookup sourceLookup = LookUpNativePath(context.listings, source);
    if (sourceLookup.found == NativeLookup::Found::Missing) {
        return posix::NoteErrno(why, WhyMissing(sourceLookup.path));
    }
    struct stat sourceStatus;
    const posix::FileDescriptor from = posix::OpenRegularFileForReading(
        sourceLookup.path, sourceStatus,
        sourceLookup.linkStatus ? &*sourceLookup.linkStatus : nullptr);
    if (!from.isOpen()) {
        NoteFileError(why, WhyNotOpened(sourceStatus, errno));
        return false;
    }

    // Never replaced: a name taken in between makes the final link fail.
    const NativeLookup targetLookup = LookUpNativePathToCreate(context.listings, target);
    const fs::path& targetPath = targetLookup.path;
    if (!targetPath.has_filename()) return posix::NoteErrno(why, EISDIR);
    if (targetLookup.found != NativeLookup::Found::Missing) return posix::NoteErrno(why, EEXIST);
    const fs::path folder = targetPath.parent_path();
    context.SweepOnce(folder.empty() ? fs::path(".") : folder);
    // The copy gets the source's permissions, as far as the umask allows.
    std::optional<StagedFile> staged =
        StagedFile::Create(folder, sourceStatus.st_mode & 0777, context.NamedTemporariesOnly());
    if (!staged) return posix::NoteErrno(why);
    std::size_t copied = 0;
    if (!posix::CopyToEnd(from.get(), staged->fd(), static_cast<std::size_t>(sourceStatus.st_size),
                          copied)) {
        return posix::NoteErrno(why);
    }
    if (copied < static_cast<std::size_t>(sourceStatus.st_size)) {
        NoteFileError(why, ChangedWhileReadError());
        return false;
    }
    if (!staged->PublishAsNew(targetPath)) return posix::NoteErrno(why);
    context.listings.NoteNewEntry(targetPath);
    return true;
}

}  // namespace rendalix::platform
