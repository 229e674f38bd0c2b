#pragma once
// How the process takes memory from the system.

namespace rendalix::platform {

// Sets up the heap for converting many or large templates: memory freed by
// one template is kept for the next instead of going back to the system and
// being faulted in afresh, page by page, and the heap is backed by large
// pages, since parsing a large document or description makes thousands of
// small blocks and a fault for each small page costs more than the parsing
// itself, above all in a virtual machine. Process-wide, so called once by
// each program's main(), never by the engine; where a request is not
// understood nothing changes.
void PrepareHeapForLargeWork();

}  // namespace rendalix::platform
