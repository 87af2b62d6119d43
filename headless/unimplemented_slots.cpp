/*
 * Hands out a distinct stub function for each unserved slot of a function table, so that a call
 * can be traced to its slot without looking at the arguments. The stub's number indexes a ledger
 * shared by the whole process, which holds the slot names and the list of calls made; its mutex
 * guards both.
 */
#include "headless/unimplemented_slots.h"

#include <array>
#include <mutex>
#include <stdexcept>
#include <utility>

namespace headless {

namespace {

// The limit covers all tables together, since stubs are never given back.
constexpr int kStubs = 128;

struct SlotName {
    // Only the pointer is kept, so the string must live as long as a stub may be called.
    const char *table = nullptr;
    int slot = -1;
};

// Reached through a function so that tables built during static initialisation find it ready.
struct Ledger {
    std::mutex mutex;
    std::array<SlotName, kStubs> names;
    int handedOut = 0;
    std::vector<std::string> calls;
};

Ledger &ledger() {
    static Ledger instance;
    return instance;
}

void record(int stub) {
    Ledger &l = ledger();
    std::lock_guard<std::mutex> lock(l.mutex);
    const SlotName &name = l.names[stub];
    l.calls.push_back(std::string(name.table) + "[" + std::to_string(name.slot) + "]");
}

// Whatever arguments the module passes, the function only records and refuses.
template <int Stub>
PF_Err unservedSlot() {
    // Recording allocates and may throw; the exception must not pass into the calling module, so
    // the entry is lost but the refusal is still returned.
    try {
        record(Stub);
    } catch (...) {
    }
    return PF_Err_INVALID_CALLBACK;
}

template <int... Stubs>
std::array<PF_UnusedCallback, kStubs> makeStubs(std::integer_sequence<int, Stubs...>) {
    // Each Stub value instantiates its own function, which ties an address to one ledger index.
    return {reinterpret_cast<PF_UnusedCallback>(&unservedSlot<Stubs>)...};
}

}  // namespace

PF_UnusedCallback unimplementedSlot(const char *table, int slot) {
    static const std::array<PF_UnusedCallback, kStubs> stubs = makeStubs(std::make_integer_sequence<int, kStubs>());
    Ledger &l = ledger();
    std::lock_guard<std::mutex> lock(l.mutex);
    if (l.handedOut == kStubs) throw std::logic_error("more unserved slots than stub functions");
    l.names[l.handedOut] = SlotName{table, slot};
    return stubs[l.handedOut++];
}

void fillUnimplementedSlots(PF_UnusedCallback *slots, int count, const char *table, int first) {
    // If the stubs run out midway this throws, with the earlier slots already filled.
    for (int i = 0; i < count; ++i) slots[i] = unimplementedSlot(table, first + i);
}

std::vector<std::string> unimplementedCalls() {
    Ledger &l = ledger();
    std::lock_guard<std::mutex> lock(l.mutex);
    return l.calls;
}

void clearUnimplementedCalls() {
    Ledger &l = ledger();
    std::lock_guard<std::mutex> lock(l.mutex);
    l.calls.clear();
}

}  // namespace headless
