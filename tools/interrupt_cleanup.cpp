#include "tools/interrupt_cleanup.h"

#include <atomic>
#include <csignal>
#include <cstring>
#include <mutex>

#include <unistd.h>

namespace vellora_render {

namespace {

// Enough for every frame of 64 jobs being written while the next renders, and the matte.
constexpr int kSlots = 160;
constexpr std::size_t kMaxPath = 4096;

enum SlotState : int { kFree = 0, kFilling = 1, kHeld = 2 };

// Plain storage the handler can read without locks or allocation: a slot's path is only read while
// its state says Held, and only written while it says Filling.
struct Slot {
    std::atomic<int> state{kFree};
    char path[kMaxPath];
};

Slot slots[kSlots];

static_assert(std::atomic<int>::is_always_lock_free, "the signal handler needs lock-free atomics");

extern "C" void removeTemporaryFiles(int sig) {
    for (Slot &slot : slots)
        if (slot.state.load(std::memory_order_acquire) == kHeld) ::unlink(slot.path);
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

void installHandlers() {
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction previous {};
        if (sigaction(sig, nullptr, &previous) != 0 || previous.sa_handler == SIG_IGN) continue;
        struct sigaction action {};
        action.sa_handler = removeTemporaryFiles;
        sigemptyset(&action.sa_mask);
        sigaction(sig, &action, nullptr);
    }
}

}  // namespace

int registerTemporaryFile(const std::string &path) {
    static std::once_flag installed;
    std::call_once(installed, installHandlers);
    if (path.size() >= kMaxPath) return -1;
    for (int i = 0; i < kSlots; ++i) {
        int expected = kFree;
        if (!slots[i].state.compare_exchange_strong(expected, kFilling, std::memory_order_acq_rel)) continue;
        std::memcpy(slots[i].path, path.c_str(), path.size() + 1);
        slots[i].state.store(kHeld, std::memory_order_release);
        return i;
    }
    return -1;
}

void unregisterTemporaryFile(int slot) {
    if (slot < 0 || slot >= kSlots) return;
    slots[slot].state.store(kFree, std::memory_order_release);
}

}  // namespace vellora_render
