/*
 * Gives each live host its own suite table although the acquire and release calls carry nothing
 * that names a host. A pair of functions is compiled for every slot number, so the function being
 * called already tells which slot to look in. The tables are built once at static initialisation;
 * constructing and destroying a BasicSuiteSlot only changes which host a slot points to. A call
 * then passes from the slot's function to that host's fault injector and on to its suite registry.
 */
#include "headless/basic_suite_slot.h"

#include <array>
#include <atomic>
#include <stdexcept>
#include <utility>

#include "headless/unimplemented_slots.h"

namespace headless {

namespace {

// Null marks a free slot.
std::array<std::atomic<HostServices *>, BasicSuiteSlot::kSlots> gSlotHosts{};

// The result is cleared before the fault check, so an injected failure leaves null rather than a
// stale pointer. Exceptions become an error code because the caller reached this through a plain
// function table.
SPErr acquireFrom(HostServices &host, const char *name, A_long version, const void **suite) {
    try {
        if (suite != nullptr) *suite = nullptr;
        if (PF_Err err = host.faults.enter("AcquireSuite")) return err;
        return host.suites.acquire(name, version, suite);
    } catch (...) {
        return kSPSuiteNotFoundError;
    }
}

SPErr releaseFrom(HostServices &host, const char *name, A_long version) {
    try {
        if (PF_Err err = host.faults.enter("ReleaseSuite")) return err;
        return host.suites.release(name, version);
    } catch (...) {
        return kSPSuiteNotFoundError;
    }
}

template <int Slot>
SPErr acquireSuite(const char *name, A_long version, const void **suite) {
    HostServices *host = gSlotHosts[Slot].load();
    if (host == nullptr || name == nullptr) {
        if (suite != nullptr) *suite = nullptr;
        return kSPSuiteNotFoundError;
    }
    return acquireFrom(*host, name, version, suite);
}

template <int Slot>
SPErr releaseSuite(const char *name, A_long version) {
    HostServices *host = gSlotHosts[Slot].load();
    if (host == nullptr || name == nullptr) return kSPSuiteNotFoundError;
    return releaseFrom(*host, name, version);
}

// The five slots after AcquireSuite and ReleaseSuite are the same unserved functions in every
// host's table.
struct UnservedBasicSlots {
    PF_UnusedCallback slots[5];
    UnservedBasicSlots() { fillUnimplementedSlots(slots, 5, "SPBasicSuite", 2); }
};

template <int Slot>
SPBasicSuite basicSuiteFor(const UnservedBasicSlots &unserved) {
    const PF_UnusedCallback *u = unserved.slots;
    return SPBasicSuite{acquireSuite<Slot>, releaseSuite<Slot>, u[0], u[1], u[2], u[3], u[4]};
}

template <int... Slots>
std::array<SPBasicSuite, sizeof...(Slots)> makeSuites(std::integer_sequence<int, Slots...>) {
    // Needed only while the tables are built: each one copies the five pointers.
    const UnservedBasicSlots unserved;
    return {basicSuiteFor<Slots>(unserved)...};
}

std::array<SPBasicSuite, BasicSuiteSlot::kSlots> gSuites =
    makeSuites(std::make_integer_sequence<int, BasicSuiteSlot::kSlots>());

}  // namespace

// The exchange tests and claims a slot in one step, so two hosts built at once cannot share one. A
// failed exchange overwrites expected with the current holder, which is why it is reset on every
// pass.
BasicSuiteSlot::BasicSuiteSlot(HostServices &services) : slot_(-1) {
    for (int i = 0; i < kSlots; ++i) {
        HostServices *expected = nullptr;
        if (gSlotHosts[i].compare_exchange_strong(expected, &services)) {
            slot_ = i;
            return;
        }
    }
    throw std::runtime_error("too many headless hosts alive at once");
}

// From here on the slot's functions answer "not found" until another host claims it.
BasicSuiteSlot::~BasicSuiteSlot() { gSlotHosts[slot_].store(nullptr); }

SPBasicSuite *BasicSuiteSlot::suite() const { return &gSuites[slot_]; }

}  // namespace headless
