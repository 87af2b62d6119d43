// The suites a headless host offers through its basic suite, by (name, version), with a count of
// every acquisition and release.
//
// Each suite's function table is registered once (see host_suites.h); a test may then switch a suite
// off, so that AcquireSuite reports it missing, and read how often it was acquired and released.
// Thread safe.
#pragma once

#include <map>
#include <mutex>
#include <string>
#include <utility>

#include "hostapi/basic_suite.h"

namespace headless {

class SuiteRegistry {
public:
    // table must outlive the registry (suite tables are static constants).
    void add(const std::string &name, A_long version, const void *table);
    void setAvailable(const std::string &name, A_long version, bool available);
    // Switches every registered suite on or off.
    void setAllAvailable(bool available);

    // What the basic suite's AcquireSuite answers: the table, or kSPSuiteNotFoundError with a null
    // table when the suite is unknown or switched off.
    SPErr acquire(const std::string &name, A_long version, const void **table);
    // What ReleaseSuite answers: kSPSuiteNotFoundError for a suite that is not held.
    SPErr release(const std::string &name, A_long version);

    long acquired(const std::string &name, A_long version) const;   // successful acquisitions
    long released(const std::string &name, A_long version) const;   // releases of a held suite
    long refused(const std::string &name, A_long version) const;    // acquisitions answered "not found"
    long unmatchedReleases(const std::string &name, A_long version) const;
    // Acquisitions not yet given back, over every suite.
    long outstanding() const;
    // Every acquisition and release so far, over every suite.
    long totalAcquired() const;
    long totalReleased() const;
    void resetCounts();

private:
    typedef std::pair<std::string, A_long> Key;
    struct Entry {
        const void *table = nullptr;
        bool available = false;
        long acquired = 0, released = 0, refused = 0, unmatched = 0;
    };
    const Entry *find(const std::string &name, A_long version) const;

    mutable std::mutex mutex_;
    std::map<Key, Entry> entries_;
};

}  // namespace headless
