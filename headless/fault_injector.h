// Counts every host call by name and makes chosen calls fail.
//
// Every callback and suite function of the headless host starts with enter("<its name>"): the call
// is counted, and if a fault is armed for that name and this is the chosen call, the injected code
// is returned and the call does nothing else. Names are the host's function names as the effect
// calls them: "add_param", "abort", "progress", "copy", "new_world", "dispose_world", "fill", "fill16", "AcquireSuite",
// "ReleaseSuite", and the path and mask suite functions ("PF_CheckoutPath", "MaskWorldWithPath", ...).
// Thread safe: several renders may call into one host at once.
#pragma once

#include <map>
#include <mutex>
#include <string>

#include "hostapi/effect_api.h"

namespace headless {

class FaultInjector {
public:
    // The nth call (1-based, counted from now on) of the named function returns code. With
    // persistent set, that call and every later one do.
    void failOn(const std::string &call, long nth, PF_Err code, bool persistent = false);
    // Disarms every fault; the counts are kept.
    void clearFaults();
    // Forgets the counts (and with them the positions faults are armed for).
    void resetCounts();

    // Counts one call of the named function; returns the injected code, or PF_Err_NONE.
    PF_Err enter(const std::string &call);

    // Calls of the named function so far, failed ones included.
    long count(const std::string &call) const;
    // Calls that received an injected code.
    long injected(const std::string &call) const;

private:
    struct Fault {
        long at;  // the call count at which it fires
        PF_Err code;
        bool persistent;
    };
    struct Record {
        long calls = 0;
        long injected = 0;
    };

    mutable std::mutex mutex_;
    std::map<std::string, Record> records_;
    std::multimap<std::string, Fault> faults_;
};

}  // namespace headless
