// The basic suite a Host hands to the module in in_data->pica_basicP.
//
// AcquireSuite and ReleaseSuite receive no effect_ref, so each Host claims one of a fixed number of
// slots, and each slot has its own pair of functions that answer from that Host's registry. Both
// count as host calls ("AcquireSuite", "ReleaseSuite") that the fault injector can fail.
#pragma once

#include "headless/host_services.h"
#include "hostapi/basic_suite.h"

namespace headless {

class BasicSuiteSlot {
public:
    static constexpr int kSlots = 32;

    // Throws std::runtime_error when every slot is taken (too many Hosts alive at once).
    explicit BasicSuiteSlot(HostServices &services);
    ~BasicSuiteSlot();
    BasicSuiteSlot(const BasicSuiteSlot &) = delete;
    BasicSuiteSlot &operator=(const BasicSuiteSlot &) = delete;

    SPBasicSuite *suite() const;

private:
    int slot_;
};

}  // namespace headless
