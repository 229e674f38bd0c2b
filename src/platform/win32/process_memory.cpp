#include "platform/process_memory.h"

namespace rendalix::platform {

// The Windows heap already keeps freed blocks for reuse (its low-fragmentation
// front end is on by default), and large pages need a privilege that ordinary
// users lack: nothing to set up.
void PrepareHeapForLargeWork() {}

}  // namespace rendalix::platform
