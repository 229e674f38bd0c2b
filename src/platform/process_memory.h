#pragma once
// How the process takes memory from the system.

namespace rendalix::platform {

// Sets up the heap for converting many or large templates: memory freed by
// one template is kept for the next instead of going back to the system, and
// the heap is backed by large pages where the system offers them. Each fresh
// small page costs a fault, and thousands of them cost more than the
// conversion itself, above all in a virtual machine. Call once, early in
// main(); where a request is not understood nothing changes.
void PrepareHeapForLargeWork();

}  // namespace rendalix::platform
