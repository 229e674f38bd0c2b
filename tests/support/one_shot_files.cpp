/*
 * Each function here builds a temporary FileContext, makes one call on it and lets it go. The
 * shorter overloads delegate to the fuller ones, and WriteFileWhole runs through StageWrite before
 * it commits.
 */
#include "support/one_shot_files.h"

#include <utility>

namespace rendalix::platform {

ReadStatus ReadRegularFile(std::u16string_view path, FileContents& contents,
                           FileContextOptions options) {
    return FileContext(std::move(options)).ReadRegularFile(path, contents);
}

ReadStatus ReadRegularFile(std::u16string_view path, std::string& bytes) {
    FileContents contents;
    const ReadStatus status = ReadRegularFile(path, contents);
    // Runs whatever the status is, so the caller's former text is gone even after a failed read.
    bytes.assign(contents.view());
    return status;
}

std::optional<StagedWrite> StageWrite(std::u16string_view path,
                                      const std::vector<std::string_view>& pieces,
                                      FileContextOptions options) {
    // The context ends with this statement, while the staged write lives on with the caller until
    // Commit.
    return FileContext(std::move(options)).Stage(path, pieces);
}

bool WriteFileWhole(std::u16string_view path, std::string_view bytes, FileContextOptions options) {
    // The braces make a one-element vector, which selects the overload taking pieces.
    return WriteFileWhole(path, std::vector<std::string_view>{bytes}, std::move(options));
}

bool WriteFileWhole(std::u16string_view path, const std::vector<std::string_view>& pieces,
                    FileContextOptions options) {
    std::optional<StagedWrite> staged = StageWrite(path, pieces, std::move(options));
    // When staging gave nothing, the result is false and Commit isn't called.
    return staged && staged->Commit();
}

bool CopyFileIfAbsent(std::u16string_view source, std::u16string_view target,
                      FileContextOptions options) {
    return FileContext(std::move(options)).CopyFileIfAbsent(source, target);
}

std::optional<FileIdentity> IdentifyFile(std::u16string_view path) {
    return FileContext().IdentifyFile(path);
}

bool LiesInsideFolder(std::u16string_view path, std::u16string_view folder) {
    return FileContext().LiesInsideFolder(path, folder);
}

}  // namespace rendalix::platform
