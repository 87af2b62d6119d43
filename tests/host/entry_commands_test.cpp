// The commands that need no controls: About, Global Setup and the commands the effect ignores.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "headless/host.h"
#include "host_guarded_out_data.h"
#include "host_modules.h"

namespace {

using headless::Host;
using headless::RenderRequest;
using vellora_host_tests::GuardedOutData;

// This is an array rather than a pointer so that sizeof gives the text length plus its terminating
// zero, which the byte check in the About test uses as its limit.
const char kAboutText[] = "Vellora v1.4\rProduction release for Adobe After Effects 2024 and newer.";

// Lists the byte positions of one field, so bytesOf(96, 4) gives 96, 97, 98 and 99.
std::vector<std::size_t> bytesOf(std::size_t offset, std::size_t size) {
    std::vector<std::size_t> bytes;
    for (std::size_t i = 0; i < size; ++i) bytes.push_back(offset + i);
    return bytes;
}

class EntryCommands : public ::testing::TestWithParam<const char *> {
protected:
    EntryCommands() : host(GetParam()) {}
    Host host;
};

TEST_P(EntryCommands, AboutWritesExactlyTheTwoLineTextAndNothingElse) {
    GuardedOutData guarded;
    ASSERT_EQ(host.about(guarded.out()), PF_Err_NONE);

    EXPECT_STREQ(guarded.out().return_msg, kAboutText);
    // The text and its terminating zero, and not one byte beyond, inside the 256-byte buffer or after
    // out_data.
    for (std::size_t offset : guarded.changedBytes()) {
        EXPECT_GE(offset, offsetof(PF_OutData, return_msg));
        // The limit is exclusive and sizeof counts the terminating zero, so that zero is the last
        // byte About may change.
        EXPECT_LT(offset, offsetof(PF_OutData, return_msg) + sizeof kAboutText);
    }
    // About has to work from its own text alone, without acquiring any suite from the host.
    EXPECT_EQ(host.suites().totalAcquired(), 0);
}

TEST_P(EntryCommands, GlobalSetupSetsOnlyVersionAndFlagsEvenWithoutSuites) {
    struct Case {
        const char *label;
        bool offerBasicSuite;
        bool suitesAvailable;
    };
    // The cases take away more of the host each time. Global Setup must give the same result in
    // all of them, so it cannot depend on a suite being there.
    const Case cases[] = {
        {"basic suite and every suite offered", true, true},
        {"basic suite offered, every suite switched off", true, false},
        {"no basic suite at all", false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        // The host outlives each round and keeps this setting, so every case has to set it,
        // including the one that switches everything on.
        host.suites().setAllAvailable(c.suitesAvailable);
        RenderRequest request;
        request.offerBasicSuite = c.offerBasicSuite;
        GuardedOutData guarded;

        ASSERT_EQ(host.globalSetup(guarded.out(), request), PF_Err_NONE);

        // Where the host reads them: my_version at byte 0, out_flags at 96, out_flags2 at 400.
        EXPECT_EQ(guarded.read<A_u_long>(0), 656897u);
        // Reading by byte offset instead of by member name checks the layout itself: a struct
        // declared differently from what the host expects would fail here even if both sides of
        // the test agreed on the names.
        EXPECT_EQ(guarded.read<A_long>(96), 0x02000000);
        EXPECT_EQ(guarded.read<A_long>(400), 0x08000000);
        std::vector<std::size_t> allowed;
        for (std::size_t field : {std::size_t{0}, std::size_t{96}, std::size_t{400}}) {
            // Twelve bytes end up allowed: 0 to 3, 96 to 99 and 400 to 403. A change anywhere else
            // in out_data or its guard fails.
            std::vector<std::size_t> bytes = bytesOf(field, 4);
            allowed.insert(allowed.end(), bytes.begin(), bytes.end());
        }
        for (std::size_t offset : guarded.changedBytes())
            EXPECT_NE(std::find(allowed.begin(), allowed.end(), offset), allowed.end()) << "byte " << offset;
    }
    // Nothing resets the counts between cases, so this single check after the loop covers all
    // three calls.
    EXPECT_EQ(host.faults().count("AcquireSuite"), 0);
    EXPECT_EQ(host.worlds().made(), 0);
}

TEST_P(EntryCommands, CommandsOutsideTheTableSucceedAndTouchNothing) {
    // Besides named commands, the list holds two plain numbers, one of them negative, so an
    // unknown value must be ignored in the same way and not reported as an error.
    const PF_Cmd ignored[] = {PF_Cmd_UNUSED_0,        PF_Cmd_GLOBAL_SETDOWN,   PF_Cmd_SEQUENCE_SETUP,
                              PF_Cmd_SEQUENCE_RESETUP, PF_Cmd_SEQUENCE_FLATTEN, PF_Cmd_SEQUENCE_SETDOWN,
                              PF_Cmd_DO_DIALOG,        PF_Cmd_FRAME_SETUP,      PF_Cmd_FRAME_SETDOWN,
                              57,                      -1};
    for (PF_Cmd cmd : ignored) {
        SCOPED_TRACE("command " + std::to_string(cmd));
        // A new guarded block for each command ties any changed byte to the command named in the
        // trace.
        GuardedOutData guarded;
        EXPECT_EQ(host.send(cmd, guarded.out()), PF_Err_NONE);
        EXPECT_TRUE(guarded.changedBytes().empty());
    }
    // These totals cover every command sent above, because the host is shared and its counts are
    // not reset.
    EXPECT_EQ(host.faults().count("add_param"), 0);
    EXPECT_EQ(host.faults().count("AcquireSuite"), 0);
}

VELLORA_FOR_BOTH_MODULES(EntryCommands);

}  // namespace
