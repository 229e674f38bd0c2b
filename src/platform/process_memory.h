#pragma once
// How the process takes memory from the system.

namespace rendalix::platform {

// Sets up the heap for converting many or large templates: memory freed by
// one template is kept for the next instead of going back to the system and
// being faulted in afresh, page by page. Call once, early in main(); where a
// request is not understood nothing changes.
void PrepareHeapForLargeWork();

// Asks, once per process, for the heap to be backed by large pages from now
// on. The platform layer calls it when it reads a large file, since parsing
// one makes thousands of small blocks, and a fault for each small page costs
// more than the parsing itself, above all in a virtual machine. Not asked for
// small inputs: finding free large pages can make the kernel stop to compact
// memory, which small work doesn't repay.
void UseLargePagesForHeap();

}  // namespace rendalix::platform
