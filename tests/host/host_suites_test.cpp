// The basic suite of a headless host: suites by name and version, counts, switches, injected faults,
// and one host per basic suite.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "headless/fault_injector.h"
#include "headless/host.h"
#include "hostapi/fill_matte_suite.h"

namespace {

using headless::FaultInjector;
using headless::Host;

// Checks how a headless host hands out suites and how its fault injector chooses the calls that
// fail. Suite tests call AcquireSuite and ReleaseSuite through the host's basic suite, as a module
// would, then compare the result with the counters in host.suites(), kept per name and version.
// The helper starts from a non-null pointer, so a refusal that forgets to write null is noticed.
// The last two tests drive a FaultInjector directly, without a host.
const void *acquire(Host &host, const char *name, A_long version, SPErr *err = nullptr) {
    const void *suite = reinterpret_cast<const void *>(0x1);  // must be overwritten either way
    const SPErr result = host.basicSuite()->AcquireSuite(name, version, &suite);
    if (err) *err = result;
    return suite;
}

TEST(HostSuites, AcquireAndReleaseAreCountedPerSuite) {
    Host host(VELLORA_MODULE_WINPATHS);
    for (int i = 0; i < 3; ++i) EXPECT_NE(acquire(host, kPFFillMatteSuite, 2), nullptr);
    EXPECT_EQ(host.basicSuite()->ReleaseSuite(kPFFillMatteSuite, 2), kSPNoError);
    EXPECT_EQ(host.suites().acquired(kPFFillMatteSuite, 2), 3);
    EXPECT_EQ(host.suites().released(kPFFillMatteSuite, 2), 1);
    // Three acquired less one released leaves two outstanding.
    EXPECT_EQ(host.suites().outstanding(), 2);
    EXPECT_EQ(host.basicSuite()->ReleaseSuite(kPFFillMatteSuite, 2), kSPNoError);
    EXPECT_EQ(host.basicSuite()->ReleaseSuite(kPFFillMatteSuite, 2), kSPNoError);
    EXPECT_EQ(host.suites().outstanding(), 0);

    // A release with nothing held is an error, not a negative balance.
    EXPECT_EQ(host.basicSuite()->ReleaseSuite(kPFFillMatteSuite, 2), kSPSuiteNotFoundError);
    // The surplus release goes to its own counter, so the outstanding balance stays at 0 and
    // cannot hide a later leak.
    EXPECT_EQ(host.suites().unmatchedReleases(kPFFillMatteSuite, 2), 1);
    EXPECT_EQ(host.suites().outstanding(), 0);
}

TEST(HostSuites, UnknownSwitchedOffOrWrongVersionSuitesAreNotFound) {
    Host host(VELLORA_MODULE_WINPATHS);
    // A switch applies to one name and version, and has to be set before the acquire it should
    // affect.
    host.suites().setAvailable(kPFFillMatteSuite, 2, false);
    struct Case {
        const char *name;
        A_long version;
    };
    // Three reasons for a miss, a suite switched off, a version not offered and an unknown name,
    // all give the same error and a null pointer.
    const Case cases[] = {{kPFFillMatteSuite, 2}, {kPFFillMatteSuite, 1}, {"No Such Suite", 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.version));
        SPErr err = kSPNoError;
        EXPECT_EQ(acquire(host, c.name, c.version, &err), nullptr);
        EXPECT_EQ(err, kSPSuiteNotFoundError);
    }
    // The request for version 1 is not counted against version 2, so this is 1 and not 2.
    EXPECT_EQ(host.suites().refused(kPFFillMatteSuite, 2), 1);
    EXPECT_EQ(host.suites().totalAcquired(), 0);
    host.suites().setAvailable(kPFFillMatteSuite, 2, true);
    EXPECT_NE(acquire(host, kPFFillMatteSuite, 2), nullptr);
}

TEST(HostSuites, EachHostAnswersThroughItsOwnBasicSuite) {
    Host a(VELLORA_MODULE_WINPATHS), b(VELLORA_MODULE_MACPATHS);
    ASSERT_NE(a.basicSuite(), b.basicSuite());
    // Switching off every suite of b must leave a untouched, which shows that availability and
    // counts belong to the host and not to the process.
    b.suites().setAllAvailable(false);
    EXPECT_NE(acquire(a, kPFFillMatteSuite, 2), nullptr);
    EXPECT_EQ(acquire(b, kPFFillMatteSuite, 2), nullptr);
    EXPECT_EQ(a.suites().acquired(kPFFillMatteSuite, 2), 1);
    EXPECT_EQ(b.suites().refused(kPFFillMatteSuite, 2), 1);
    EXPECT_EQ(b.suites().acquired(kPFFillMatteSuite, 2), 0);
}

TEST(HostSuites, AnInjectedAcquireFaultHandsOutNothing) {
    Host host(VELLORA_MODULE_WINPATHS);
    host.faults().failOn("AcquireSuite", 2, kSPSuiteNotFoundError);
    SPErr err = kSPNoError;
    EXPECT_NE(acquire(host, kPFFillMatteSuite, 2, &err), nullptr);
    EXPECT_EQ(acquire(host, kPFFillMatteSuite, 2, &err), nullptr);
    EXPECT_EQ(err, kSPSuiteNotFoundError);
    EXPECT_NE(acquire(host, kPFFillMatteSuite, 2, &err), nullptr);
    // The injected failure counts as a call but not as an acquisition: 3 calls, 2 suites handed
    // out.
    EXPECT_EQ(host.suites().acquired(kPFFillMatteSuite, 2), 2);
    EXPECT_EQ(host.faults().count("AcquireSuite"), 3);
}

TEST(HostFaults, FaultsFireOnTheChosenCallCountedFromWhenTheyWereArmed) {
    FaultInjector faults;
    // One call before arming separates the two ways of counting: faults are numbered from the
    // arming, count() from the start.
    EXPECT_EQ(faults.enter("copy"), PF_Err_NONE);
    faults.failOn("copy", 2, 40);                 // the 2nd copy from now: overall the 3rd
    // Persistent means the 4th call from now and those after it fail, here the 5th and 6th
    // overall.
    faults.failOn("copy", 4, 41, /*persistent=*/true);
    faults.failOn("fill", 1, 50);
    const PF_Err expectedCopies[] = {PF_Err_NONE, 40, PF_Err_NONE, 41, 41};
    for (PF_Err expected : expectedCopies) EXPECT_EQ(faults.enter("copy"), expected);
    EXPECT_EQ(faults.enter("fill"), 50);
    EXPECT_EQ(faults.enter("fill"), PF_Err_NONE);
    // One call before arming and five after make 6; the injected ones are 40, 41 and 41.
    EXPECT_EQ(faults.count("copy"), 6);
    EXPECT_EQ(faults.injected("copy"), 3);
    EXPECT_EQ(faults.count("new_world"), 0);

    // Without this the persistent fault would go on answering 41.
    faults.clearFaults();
    EXPECT_EQ(faults.enter("copy"), PF_Err_NONE);
    faults.resetCounts();
    EXPECT_EQ(faults.count("copy"), 0);
    // Calls are numbered from 1, so 0 is refused.
    EXPECT_THROW(faults.failOn("copy", 0, 1), std::invalid_argument);
}

TEST(HostFaults, CountsAreExactUnderConcurrentCalls) {
    FaultInjector faults;
    // Not persistent, so exactly one of the 4000 calls gets the 9, whichever thread makes it.
    faults.failOn("copy", 1000, 9);
    std::vector<std::thread> threads;
    std::vector<int> injected(8, 0);
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&, t] {
            // The comparison adds 0 or 1 to the thread's own slot; the slots are summed after the
            // joins.
            for (int i = 0; i < 500; ++i) injected[t] += faults.enter("copy") == 9;
        });
    }
    for (std::thread &thread : threads) thread.join();
    int total = 0;
    for (int n : injected) total += n;
    EXPECT_EQ(total, 1);
    EXPECT_EQ(faults.count("copy"), 4000);
}

}  // namespace
