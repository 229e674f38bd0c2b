// The Win32 home of a run's file context: the context itself. Its file
// operations live with the reads, writes and look-ups they are.
#include "platform/file_context.h"

#include <filesystem>
#include <memory>
#include <utility>

#include "platform/stale_temporaries.h"
#include "platform/win32/file_context_state.h"

namespace rendalix::platform {

void FileContext::State::SweepOnce(const std::wstring& folder) {
    if (folder.empty() || !sweptFolders.insert(folder).second) return;
    RemoveStaleTemporaryFiles(std::filesystem::path(folder));
}

FileContext::FileContext(FileContextOptions options) : state_(std::make_shared<State>()) {
    state_->options = std::move(options);
}
FileContext::~FileContext() = default;
FileContext::FileContext(FileContext&&) noexcept = default;
FileContext& FileContext::operator=(FileContext&&) noexcept = default;

}  // namespace rendalix::platform
