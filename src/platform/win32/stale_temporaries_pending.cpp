// Until the Win32 home sweeps stale temporary files, the sweep a run does
// once per folder finds nothing to remove here.
#include "platform/stale_temporaries.h"

namespace rendalix::platform {

int RemoveStaleTemporaryFiles(const std::filesystem::path&) {
    return 0;
}

}  // namespace rendalix::platform
