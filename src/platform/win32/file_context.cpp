// The Win32 home of a run's file context. Windows itself matches names
// ignoring case, so the context keeps no listings here: only the folders the
// run has swept of stale temporary files.
#include "platform/file_context.h"

#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "platform/stale_temporaries.h"
#include "platform/win32/win32_path.h"

namespace rendalix::platform {

struct FileContext::State {
    std::set<std::wstring> sweptFolders;  // extended-length paths

    // Removes the stale temporary files of the folder a file is about to be
    // staged for, the first time the run writes there.
    void SweepOnce(std::u16string_view target) {
        const std::wstring folder = win32::FolderOf(win32::ExtendedLengthPath(target));
        if (folder.empty() || !sweptFolders.insert(folder).second) return;
        RemoveStaleTemporaryFiles(std::filesystem::path(folder));
    }
};

FileContext::FileContext() : state_(std::make_shared<State>()) {}
FileContext::~FileContext() = default;
FileContext::FileContext(FileContext&&) noexcept = default;
FileContext& FileContext::operator=(FileContext&&) noexcept = default;

bool FileContext::PathExists(std::u16string_view path) {
    return platform::PathExists(path);
}

ReadStatus FileContext::ReadRegularFile(std::u16string_view path, FileContents& contents) {
    return platform::ReadRegularFile(path, contents);
}

std::optional<StagedWrite> FileContext::Stage(std::u16string_view path,
                                              const std::vector<std::string_view>& pieces) {
    if (path.empty()) return std::nullopt;
    state_->SweepOnce(path);
    return StagedWrite::Stage(path, pieces);
}

bool FileContext::CopyFileIfAbsent(std::u16string_view source, std::u16string_view target) {
    if (source.empty() || target.empty()) return false;
    state_->SweepOnce(target);
    return platform::CopyFileIfAbsent(source, target);
}

// Here copies and commits are made at once, in the caller's thread: nothing waits.
void FileContext::CopyFileIfAbsentSoon(std::u16string_view source, std::u16string_view target) {
    CopyFileIfAbsent(source, target);
}

PendingCommit FileContext::CommitSoon(StagedWrite write) {
    std::promise<bool> answer;
    answer.set_value(write.Commit());
    return PendingCommit(answer.get_future());
}

void FileContext::FinishCopies() {}

std::optional<FileIdentity> FileContext::IdentifyFile(std::u16string_view path) {
    return platform::IdentifyFile(path);
}

bool FileContext::LiesInsideFolder(std::u16string_view path, std::u16string_view folder) {
    return platform::LiesInsideFolder(path, folder);
}

}  // namespace rendalix::platform
