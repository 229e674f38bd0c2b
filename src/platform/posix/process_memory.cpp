#include "platform/process_memory.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

namespace rendalix::platform {

namespace {

constexpr int kMiB = 1024 * 1024;
constexpr std::uintptr_t kLargePage = 2 * kMiB;

// Asks for large pages over the heap from its first whole large page to its
// current end. The kernel keeps the request for the region as the heap
// grows, so later growth gets large pages too.
void AdviseLargePagesForHeap() {
#ifdef MADV_HUGEPAGE
    // A block larger than the heap's room makes it grow by the top pad now.
    void* probe = std::malloc(kMiB);
    if (probe == nullptr) return;
    const auto first = reinterpret_cast<std::uintptr_t>(probe);
    std::free(probe);
    const auto end = reinterpret_cast<std::uintptr_t>(sbrk(0));
    if (end == static_cast<std::uintptr_t>(-1) || end <= first) return;  // not a brk heap
    const std::uintptr_t begin = (first + kLargePage - 1) / kLargePage * kLargePage;
    if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#endif
}

}  // namespace

void PrepareHeapForLargeWork() {
#ifdef M_MMAP_THRESHOLD
    // Large blocks (a description's decoded text, a joined document) come from
    // the heap too, so that their memory is reused rather than mapped afresh.
    mallopt(M_MMAP_THRESHOLD, 64 * kMiB);
    mallopt(M_TRIM_THRESHOLD, 256 * kMiB);
    // The heap grows in steps of whole large pages.
    mallopt(M_TOP_PAD, 16 * kMiB);
#endif
    AdviseLargePagesForHeap();
}

}  // namespace rendalix::platform
