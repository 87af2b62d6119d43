/*
 * Replaces the program's global new and delete so that a chosen allocation made from one loaded
 * module fails. An allocation belongs to the module when its return address lies in the module's
 * executable segments; others pass through uncounted. Call watchModule once the module is loaded,
 * then arm, run the code and disarm, which returns how many module allocations were seen.
 */
#include "tests/allocation/failing_allocator.h"

#include <link.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

namespace allocation_failure {

namespace {

struct CodeRange {
    uintptr_t begin, end;
};

constexpr int kMaxRanges = 8;
CodeRange ranges[kMaxRanges];
// Stored with release after the ranges are written, so a reader that acquires the count sees
// complete entries.
std::atomic<int> rangeCount{0};

std::atomic<bool> armed{false};
std::atomic<long> counted{0};
std::atomic<long> failAt{0};
std::atomic<bool> didFire{false};
// Counts live blocks of the whole program, not just the module's, whether armed or not.
std::atomic<long> live{0};

bool inModule(const void *caller) {
    const uintptr_t at = reinterpret_cast<uintptr_t>(caller);
    const int n = rangeCount.load(std::memory_order_acquire);
    for (int i = 0; i < n; ++i)
        if (at >= ranges[i].begin && at < ranges[i].end) return true;
    return false;
}

// True when this allocation is the module's armed one.
bool failHere(const void *caller) {
    if (!armed.load(std::memory_order_acquire) || !inModule(caller)) return false;
    // Numbering starts at 1, so arm(0) counts without failing anything. With arm(3), calls 1 and 2
    // succeed, call 3 fails and call 4 succeeds again.
    const long n = counted.fetch_add(1) + 1;
    if (n != failAt.load()) return false;
    didFire = true;
    return true;
}

struct Search {
    const char *path;
    int found;
};

// Returning 0 moves dl_iterate_phdr on to the next object, and 1 stops it. The path must equal the
// loader's name for the module exactly.
int collectRanges(dl_phdr_info *info, size_t, void *data) {
    Search &search = *static_cast<Search *>(data);
    if (info->dlpi_name == nullptr || std::strcmp(info->dlpi_name, search.path) != 0) return 0;
    for (int i = 0; i < info->dlpi_phnum && search.found < kMaxRanges; ++i) {
        const ElfW(Phdr) &segment = info->dlpi_phdr[i];
        if (segment.p_type != PT_LOAD || (segment.p_flags & PF_X) == 0) continue;
        // Segment addresses are relative to the load base, so the base is added to compare them
        // with return addresses.
        const uintptr_t begin = info->dlpi_addr + segment.p_vaddr;
        ranges[search.found++] = CodeRange{begin, begin + segment.p_memsz};
    }
    return 1;
}

void *allocate(std::size_t size, const void *caller) {
    if (failHere(caller)) return nullptr;
    // malloc(0) may return null, which would look like a failure here.
    void *p = std::malloc(size == 0 ? 1 : size);
    if (p != nullptr) ++live;
    return p;
}

void *allocateOrThrow(std::size_t size, const void *caller) {
    void *p = allocate(size, caller);
    if (p == nullptr) throw std::bad_alloc();
    return p;
}

void release(void *p) {
    // Deleting null is legal and was never counted, so it must not lower the live count.
    if (p == nullptr) return;
    --live;
    std::free(p);
}

}  // namespace

bool watchModule(const std::string &path) {
    armed = false;
    // Hides the old ranges before they are overwritten.
    rangeCount.store(0, std::memory_order_release);
    Search search{path.c_str(), 0};
    dl_iterate_phdr(collectRanges, &search);
    rangeCount.store(search.found, std::memory_order_release);
    return search.found > 0;
}

void arm(long nth) {
    counted = 0;
    failAt = nth;
    didFire = false;
    // Armed comes last, so a thread that sees it also sees the reset counters.
    armed.store(true, std::memory_order_release);
}

long disarm() {
    armed.store(false, std::memory_order_release);
    return counted.load();
}

bool fired() { return didFire.load(); }

long liveAllocations() { return live.load(); }

}  // namespace allocation_failure

// Each form reads its own caller: the return address is where the module called it.
void *operator new(std::size_t size) {
    return allocation_failure::allocateOrThrow(size, __builtin_return_address(0));
}
void *operator new[](std::size_t size) {
    return allocation_failure::allocateOrThrow(size, __builtin_return_address(0));
}
void *operator new(std::size_t size, const std::nothrow_t &) noexcept {
    return allocation_failure::allocate(size, __builtin_return_address(0));
}
void *operator new[](std::size_t size, const std::nothrow_t &) noexcept {
    return allocation_failure::allocate(size, __builtin_return_address(0));
}
void operator delete(void *p) noexcept { allocation_failure::release(p); }
void operator delete[](void *p) noexcept { allocation_failure::release(p); }
void operator delete(void *p, std::size_t) noexcept { allocation_failure::release(p); }
void operator delete[](void *p, std::size_t) noexcept { allocation_failure::release(p); }
void operator delete(void *p, const std::nothrow_t &) noexcept { allocation_failure::release(p); }
void operator delete[](void *p, const std::nothrow_t &) noexcept { allocation_failure::release(p); }
