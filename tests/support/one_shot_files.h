#pragma once
// The platform layer's file calls for tests that want one call, not a run:
// each call goes through a FileContext of its own, as a run of one call
// would.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_contents.h"
#include "platform/file_context.h"
#include "platform/file_identity.h"
#include "platform/file_system.h"

namespace rendalix::platform {

ReadStatus ReadRegularFile(std::u16string_view path, FileContents& contents,
                           FileContextOptions options = {});
ReadStatus ReadRegularFile(std::u16string_view path, std::string& bytes);
std::optional<StagedWrite> StageWrite(std::u16string_view path,
                                      const std::vector<std::string_view>& pieces,
                                      FileContextOptions options = {});
// Stage, then Commit at once.
bool WriteFileWhole(std::u16string_view path, std::string_view bytes,
                    FileContextOptions options = {});
bool WriteFileWhole(std::u16string_view path, const std::vector<std::string_view>& pieces,
                    FileContextOptions options = {});
bool CopyFileIfAbsent(std::u16string_view source, std::u16string_view target,
                      FileContextOptions options = {});
std::optional<FileIdentity> IdentifyFile(std::u16string_view path);
bool LiesInsideFolder(std::u16string_view path, std::u16string_view folder);

}  // namespace rendalix::platform
