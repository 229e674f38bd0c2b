/*
 * Maps files read only and keeps a fixed table of the live mappings, which a SIGBUS handler
 * searches by fault address. Map() installs the handler, claims a slot, maps the file and then
 * publishes its address range in the slot; the destructor undoes this in reverse. The slot's
 * damaged flag carries the handler's report back to Damaged().
 */
#include "platform/posix/mapped_range.h"

#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>

namespace rendalix::platform {

namespace {

// The ranges the handler looks after. Only atomics, so that the handler may
// read them at any moment; a range is published by storing its end last.
struct Slot {
    std::atomic<bool> taken{false};
    std::atomic<std::uintptr_t> begin{0};
    std::atomic<std::uintptr_t> end{0};
    std::atomic<bool> damaged{false};
};

constexpr int kSlotCount = 64;
Slot g_slots[kSlotCount];

struct sigaction g_previousAction;
bool g_handlerReady = false;

// Map() calls this before it publishes a range, so the handler, which calls it only after finding
// one, meets the value already initialised.
std::uintptr_t PageSize() {
    static const auto size = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    return size;
}

// Hands a fault that is not ours to the handler that was there before us.
void PassOn(int signal, siginfo_t* info, void* context) {
    if ((g_previousAction.sa_flags & SA_SIGINFO) != 0 && g_previousAction.sa_sigaction != nullptr) {
        g_previousAction.sa_sigaction(signal, info, context);
        return;
    }
    if (g_previousAction.sa_handler != SIG_DFL && g_previousAction.sa_handler != SIG_IGN &&
        g_previousAction.sa_handler != nullptr) {
        g_previousAction.sa_handler(signal);
        return;
    }
    // The default action: with it back in place, the faulting access runs
    // again and faults again, now with the usual outcome.
    sigaction(SIGBUS, &g_previousAction, nullptr);
}

void HandleBusError(int signal, siginfo_t* info, void* context) {
    const auto address = reinterpret_cast<std::uintptr_t>(info->si_addr);
    for (Slot& slot : g_slots) {
        // Loading the end first pairs with Map() storing it last: whoever sees the new end also
        // sees its begin. A free slot has end 0, which no address lies below.
        const std::uintptr_t end = slot.end.load(std::memory_order_acquire);
        const std::uintptr_t begin = slot.begin.load(std::memory_order_acquire);
        if (address < begin || address >= end) continue;
        // With 4096-byte pages, a fault at 0x7001234 gives page 0x7001000. MAP_FIXED swaps that
        // page in place, so the interrupted read can resume at the same address.
        const std::uintptr_t page = address / PageSize() * PageSize();
        void* zeros = mmap(reinterpret_cast<void*>(page), PageSize(), PROT_READ,
                           MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
        if (zeros == MAP_FAILED) break;
        slot.damaged.store(true, std::memory_order_release);
        return;
    }
    PassOn(signal, info, context);
}

void InstallHandler() {
    struct sigaction action {};
    action.sa_sigaction = &HandleBusError;
    action.sa_flags = SA_SIGINFO | SA_NODEFER;
    sigemptyset(&action.sa_mask);
    g_handlerReady = sigaction(SIGBUS, &action, &g_previousAction) == 0;
}

int TakeSlot() {
    for (int i = 0; i < kSlotCount; ++i) {
        bool expected = false;
        if (g_slots[i].taken.compare_exchange_strong(expected, true)) return i;
    }
    return -1;
}

}  // namespace

std::unique_ptr<MappedRange> MappedRange::Map(int fd, std::size_t size) {
    if (size == 0) return nullptr;
    // Runs once, even with several threads here: a second installation would save our own handler
    // as the previous one, and PassOn() would call it endlessly.
    [[maybe_unused]] static const bool installed = (InstallHandler(), true);
    if (!g_handlerReady) return nullptr;
    const int slot = TakeSlot();
    if (slot < 0) return nullptr;
    // With 4096-byte pages, 5000 bytes become 8192.
    const std::size_t length = (size + PageSize() - 1) / PageSize() * PageSize();
    void* address = mmap(nullptr, length, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
    if (address == MAP_FAILED) {
        g_slots[slot].taken.store(false);
        return nullptr;
    }
    Slot& entry = g_slots[slot];
    entry.damaged.store(false);
    entry.begin.store(reinterpret_cast<std::uintptr_t>(address), std::memory_order_release);
    entry.end.store(reinterpret_cast<std::uintptr_t>(address) + length, std::memory_order_release);
    return std::unique_ptr<MappedRange>(
        new MappedRange(static_cast<const char*>(address), size, length, slot));
}

MappedRange::MappedRange(const char* address, std::size_t size, std::size_t length, int slot)
    : address_(address), size_(size), length_(length), slot_(slot) {}

MappedRange::~MappedRange() {
    Slot& entry = g_slots[slot_];
    // The range goes before the mapping, since the system may reuse its addresses and the handler
    // would then put zeros there. The slot is freed last, so that no new owner's range is cleared
    // here.
    entry.end.store(0, std::memory_order_release);
    entry.begin.store(0, std::memory_order_release);
    munmap(const_cast<char*>(address_), length_);
    entry.taken.store(false, std::memory_order_release);
}

bool MappedRange::Damaged() const {
    return g_slots[slot_].damaged.load(std::memory_order_acquire);
}

}  // namespace rendalix::platform
