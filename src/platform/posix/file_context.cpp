/*
 * Creates the state that a FileContext keeps for its run and sweeps stale temporary files once per
 * folder path.
 */
#include "platform/file_context.h"

#include <memory>
#include <utility>

#include "platform/posix/file_context_state.h"
#include "platform/stale_temporaries.h"

namespace rendalix::platform {

namespace fs = std::filesystem;

void FileContext::State::SweepOnce(const fs::path& folder) {
    // The path is recorded before the sweep, so later calls skip it; another spelling of the same
    // folder is swept again.
    if (sweptFolders.insert(folder.native()).second) RemoveStaleTemporaryFiles(folder);
}

FileContext::FileContext(FileContextOptions options) : state_(std::make_shared<State>()) {
    state_->options = std::move(options);
}
FileContext::~FileContext() = default;
FileContext::FileContext(FileContext&&) noexcept = default;
FileContext& FileContext::operator=(FileContext&&) noexcept = default;

}  // namespace rendalix::platform
