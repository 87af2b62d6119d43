/*
 * Keeps one entry per (name, version) with its table, an availability switch and four counters,
 * all guarded by one mutex. Acquire and release move the counters and the query methods read them.
 * Entries are created on first mention, even by a failed acquire, so requests for suites that were
 * never registered are counted too.
 */
#include "headless/suite_registry.h"

namespace headless {

// Adding a suite again replaces its table and sets its availability afresh, but keeps its counts.
// A null table leaves the suite unavailable.
void SuiteRegistry::add(const std::string &name, A_long version, const void *table) {
    std::lock_guard<std::mutex> lock(mutex_);
    Entry &entry = entries_[Key(name, version)];
    entry.table = table;
    entry.available = table != nullptr;
}

void SuiteRegistry::setAvailable(const std::string &name, A_long version, bool available) {
    std::lock_guard<std::mutex> lock(mutex_);
    Entry &entry = entries_[Key(name, version)];
    // An entry without a table cannot be switched on, so acquire never reports success with a null
    // table.
    entry.available = available && entry.table != nullptr;
}

void SuiteRegistry::setAllAvailable(bool available) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto &item : entries_) item.second.available = available && item.second.table != nullptr;
}

SPErr SuiteRegistry::acquire(const std::string &name, A_long version, const void **table) {
    std::lock_guard<std::mutex> lock(mutex_);
    Entry &entry = entries_[Key(name, version)];
    if (!entry.available) {
        ++entry.refused;
        if (table != nullptr) *table = nullptr;
        return kSPSuiteNotFoundError;
    }
    ++entry.acquired;
    if (table != nullptr) *table = entry.table;
    return kSPNoError;
}

// Availability is not consulted, so a suite switched off while held can still be given back. After
// one acquire, a first release succeeds and a second is refused and counted as unmatched.
SPErr SuiteRegistry::release(const std::string &name, A_long version) {
    std::lock_guard<std::mutex> lock(mutex_);
    Entry &entry = entries_[Key(name, version)];
    if (entry.released >= entry.acquired) {
        ++entry.unmatched;
        return kSPSuiteNotFoundError;
    }
    ++entry.released;
    return kSPNoError;
}

// Callers must already hold mutex_; locking here would deadlock, as std::mutex is not recursive.
// Unlike operator[], the lookup creates no entry, so a query for an unknown suite leaves the map
// unchanged and its caller returns 0.
const SuiteRegistry::Entry *SuiteRegistry::find(const std::string &name, A_long version) const {
    auto it = entries_.find(Key(name, version));
    return it == entries_.end() ? nullptr : &it->second;
}

long SuiteRegistry::acquired(const std::string &name, A_long version) const {
    std::lock_guard<std::mutex> lock(mutex_);
    const Entry *entry = find(name, version);
    return entry ? entry->acquired : 0;
}

long SuiteRegistry::released(const std::string &name, A_long version) const {
    std::lock_guard<std::mutex> lock(mutex_);
    const Entry *entry = find(name, version);
    return entry ? entry->released : 0;
}

long SuiteRegistry::refused(const std::string &name, A_long version) const {
    std::lock_guard<std::mutex> lock(mutex_);
    const Entry *entry = find(name, version);
    return entry ? entry->refused : 0;
}

long SuiteRegistry::unmatchedReleases(const std::string &name, A_long version) const {
    std::lock_guard<std::mutex> lock(mutex_);
    const Entry *entry = find(name, version);
    return entry ? entry->unmatched : 0;
}

long SuiteRegistry::outstanding() const {
    std::lock_guard<std::mutex> lock(mutex_);
    long total = 0;
    // No term is negative, because release refuses to count beyond acquired.
    for (const auto &item : entries_) total += item.second.acquired - item.second.released;
    return total;
}

long SuiteRegistry::totalAcquired() const {
    std::lock_guard<std::mutex> lock(mutex_);
    long total = 0;
    for (const auto &item : entries_) total += item.second.acquired;
    return total;
}

long SuiteRegistry::totalReleased() const {
    std::lock_guard<std::mutex> lock(mutex_);
    long total = 0;
    for (const auto &item : entries_) total += item.second.released;
    return total;
}

// Tables and availability stay. A suite still held at this point no longer counts as held, so its
// later release is answered as unmatched.
void SuiteRegistry::resetCounts() {
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto &item : entries_) {
        Entry &entry = item.second;
        entry.acquired = entry.released = entry.refused = entry.unmatched = 0;
    }
}

}  // namespace headless
