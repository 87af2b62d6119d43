/*
 * Keeps a call counter for each function name and compares it with the armed faults on every
 * entry, all under one mutex so that counting and matching form a single step.
 */
#include "headless/fault_injector.h"

#include <stdexcept>

namespace headless {

// The position is stored as an absolute count. If "copy" has been called 4 times, arming nth = 2
// fires on call 6.
void FaultInjector::failOn(const std::string &call, long nth, PF_Err code, bool persistent) {
    if (nth < 1) throw std::invalid_argument("fault position counts from 1");
    std::lock_guard<std::mutex> lock(mutex_);
    faults_.emplace(call, Fault{records_[call].calls + nth, code, persistent});
}

void FaultInjector::clearFaults() {
    std::lock_guard<std::mutex> lock(mutex_);
    faults_.clear();
}

void FaultInjector::resetCounts() {
    std::lock_guard<std::mutex> lock(mutex_);
    records_.clear();
    faults_.clear();
}

PF_Err FaultInjector::enter(const std::string &call) {
    std::lock_guard<std::mutex> lock(mutex_);
    Record &record = records_[call];
    const long position = ++record.calls;
    auto range = faults_.equal_range(call);
    // Faults under one name are visited in the order they were armed, so the first match wins. A
    // spent one-shot fault stays in the map but cannot match again, as the count only grows until
    // it is reset.
    for (auto it = range.first; it != range.second; ++it) {
        const Fault &fault = it->second;
        if (position == fault.at || (fault.persistent && position > fault.at)) {
            ++record.injected;
            return fault.code;
        }
    }
    return PF_Err_NONE;
}

long FaultInjector::count(const std::string &call) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = records_.find(call);
    return it == records_.end() ? 0 : it->second.calls;
}

long FaultInjector::injected(const std::string &call) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = records_.find(call);
    return it == records_.end() ? 0 : it->second.injected;
}

}  // namespace headless
