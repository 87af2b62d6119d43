#include "headless/basic_suite_slot.h"

#include <array>
#include <atomic>
#include <stdexcept>
#include <utility>

#include "headless/host.h"

namespace headless {

namespace {

std::array<std::atomic<Host *>, BasicSuiteSlot::kSlots> gSlotHosts{};

template <int Slot>
SPErr acquireSuite(const char *name, A_long version, const void **suite) {
    Host *host = gSlotHosts[Slot].load();
    if (host == nullptr || name == nullptr) {
        if (suite != nullptr) *suite = nullptr;
        return kSPSuiteNotFoundError;
    }
    return host->acquireSuite(name, version, suite);
}

template <int Slot>
SPErr releaseSuite(const char *name, A_long version) {
    Host *host = gSlotHosts[Slot].load();
    if (host == nullptr || name == nullptr) return kSPSuiteNotFoundError;
    return host->releaseSuite(name, version);
}

template <int... Slots>
std::array<SPBasicSuite, sizeof...(Slots)> makeSuites(std::integer_sequence<int, Slots...>) {
    return {SPBasicSuite{acquireSuite<Slots>, releaseSuite<Slots>}...};
}

std::array<SPBasicSuite, BasicSuiteSlot::kSlots> gSuites =
    makeSuites(std::make_integer_sequence<int, BasicSuiteSlot::kSlots>());

}  // namespace

BasicSuiteSlot::BasicSuiteSlot(Host &host) : slot_(-1) {
    for (int i = 0; i < kSlots; ++i) {
        Host *expected = nullptr;
        if (gSlotHosts[i].compare_exchange_strong(expected, &host)) {
            slot_ = i;
            return;
        }
    }
    throw std::runtime_error("too many headless hosts alive at once");
}

BasicSuiteSlot::~BasicSuiteSlot() { gSlotHosts[slot_].store(nullptr); }

SPBasicSuite *BasicSuiteSlot::suite() const { return &gSuites[slot_]; }

}  // namespace headless
