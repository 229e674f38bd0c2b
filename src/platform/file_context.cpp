#include "platform/file_context.h"

#include <memory>

#include "platform/file_context_state.h"
#include "platform/stale_temporaries.h"

namespace rendalix::platform {

void FileContext::State::SweepOnce(const std::filesystem::path& folder) {
    if (sweptFolders.insert(folder.native()).second) RemoveStaleTemporaryFiles(folder);
}

FileContext::FileContext() : state_(std::make_shared<State>()) {}
FileContext::~FileContext() = default;
FileContext::FileContext(FileContext&&) noexcept = default;
FileContext& FileContext::operator=(FileContext&&) noexcept = default;

}  // namespace rendalix::platform
