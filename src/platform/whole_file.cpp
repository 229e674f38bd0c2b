// Whole-file reads and writes built on each home's own reader and staged
// write, the same on every system.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_contents.h"
#include "platform/file_system.h"

namespace rendalix::platform {

ReadStatus ReadRegularFile(std::u16string_view path, std::string& bytes) {
    FileContents contents;
    const ReadStatus status = ReadRegularFile(path, contents);
    bytes.assign(contents.view());
    return status;
}

bool WriteFileWhole(std::u16string_view path, std::string_view bytes) {
    return WriteFileWhole(path, std::vector<std::string_view>{bytes});
}

bool WriteFileWhole(std::u16string_view path, const std::vector<std::string_view>& pieces) {
    std::optional<StagedWrite> staged = StagedWrite::Stage(path, pieces);
    return staged && staged->Commit();
}

}  // namespace rendalix::platform
