#include "platform/posix/temporary_names.h"

#include <limits.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

namespace rendalix::platform {

namespace {

constexpr int kTerminationSignals[] = {SIGINT, SIGTERM, SIGHUP};

// A fixed table, so that the handler needs no allocation and no lock: a slot
// is taken by a writer, filled, then marked ready; the handler reads only
// ready slots.
enum SlotState : int { kFree = 0, kTaken = 1, kReady = 2 };

struct Slot {
    std::atomic<int> state{kFree};
    char path[PATH_MAX];
};

constexpr int kSlotCount = 16;
Slot g_slots[kSlotCount];

void RemoveTemporaryFilesAndEnd(int signal) {
    for (Slot& slot : g_slots) {
        if (slot.state.load(std::memory_order_acquire) == kReady) unlink(slot.path);
    }
    // The default action, taken once this handler returns: the signal is
    // held while the handler runs.
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
    raise(signal);
}

void InstallHandler() {
    for (const int signal : kTerminationSignals) {
        struct sigaction previous {};
        if (sigaction(signal, nullptr, &previous) != 0) continue;
        const bool isDefault =
            (previous.sa_flags & SA_SIGINFO) == 0 && previous.sa_handler == SIG_DFL;
        if (!isDefault) continue;
        struct sigaction action {};
        action.sa_handler = &RemoveTemporaryFilesAndEnd;
        sigemptyset(&action.sa_mask);
        for (const int other : kTerminationSignals) sigaddset(&action.sa_mask, other);
        action.sa_flags = SA_RESTART;
        sigaction(signal, &action, nullptr);
    }
}

sigset_t TerminationSignalSet() {
    sigset_t set;
    sigemptyset(&set);
    for (const int signal : kTerminationSignals) sigaddset(&set, signal);
    return set;
}

}  // namespace

TerminationSignalsHeld::TerminationSignalsHeld() {
    const sigset_t set = TerminationSignalSet();
    held_ = pthread_sigmask(SIG_BLOCK, &set, &previous_) == 0;
}

TerminationSignalsHeld::~TerminationSignalsHeld() {
    // A signal that came meanwhile is handled now, after the change is whole.
    if (held_) pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
}

int RegisterTemporaryName(const std::filesystem::path& path) {
    [[maybe_unused]] static const bool installed = (InstallHandler(), true);
    const std::string& native = path.native();
    if (native.size() >= PATH_MAX) return -1;
    for (int i = 0; i < kSlotCount; ++i) {
        int expected = kFree;
        if (!g_slots[i].state.compare_exchange_strong(expected, kTaken)) continue;
        std::memcpy(g_slots[i].path, native.c_str(), native.size() + 1);
        g_slots[i].state.store(kReady, std::memory_order_release);
        return i;
    }
    return -1;
}

void UnregisterTemporaryName(int slot) {
    if (slot < 0 || slot >= kSlotCount) return;
    g_slots[slot].state.store(kFree, std::memory_order_release);
}

}  // namespace rendalix::platform
