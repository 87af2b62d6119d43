// The controls as the host records them from Params Setup: order, disk IDs, every field.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "headless/host.h"
#include "host_guarded_out_data.h"
#include "host_modules.h"

namespace {

using headless::Host;
using vellora_host_tests::GuardedOutData;

// Each row is compared by position: kExpected[i] must match host.controls()[i], which is params[i
// + 1] because params[0] is the layer itself. Moving a row therefore changes the control index
// that the test demands, even if its disk ID stays the same.
struct ExpectedControl {
    A_long diskId;
    PF_ParamType type;
    const char *name;
    float low, high, dephault;  // sliders only
};

// Index 1 to 18 in order; a saved project finds its values by these disk IDs.
const ExpectedControl kExpected[] = {
    {1, PF_Param_GROUP_START, "Light", 0, 0, 0},
    {2, PF_Param_FLOAT_SLIDER, "Angle", -180, 180, -45},
    {3, PF_Param_FLOAT_SLIDER, "Intensity", 0, 100, 80},
    {4, PF_Param_FLOAT_SLIDER, "Stroke Width", 0, 100, 35},
    {17, PF_Param_FLOAT_SLIDER, "Light Length", 0, 100, 50},
    {5, PF_Param_GROUP_END, "", 0, 0, 0},
    {6, PF_Param_FLOAT_SLIDER, "Refraction", 0, 100, 80},
    {7, PF_Param_FLOAT_SLIDER, "Depth", 0, 100, 72},
    {8, PF_Param_FLOAT_SLIDER, "Dispersion", 0, 100, 35},
    {9, PF_Param_FLOAT_SLIDER, "Frost", 0, 100, 14},
    {10, PF_Param_FLOAT_SLIDER, "Splay", 0, 100, 56},
    {11, PF_Param_FLOAT_SLIDER, "Noise Amount", 0, 100, 0},
    {18, PF_Param_FLOAT_SLIDER, "Edge Focus", 0, 100, 0},
    {12, PF_Param_GROUP_START, "Color", 0, 0, 0},
    {13, PF_Param_COLOR, "Glass Color", 0, 0, 0},
    {14, PF_Param_FLOAT_SLIDER, "Color Opacity", 0, 100, 20},
    {15, PF_Param_GROUP_END, "", 0, 0, 0},
    {16, PF_Param_PATH, "Glass Shape Path", 0, 0, 0},
};

// The whole record the module should add: cleared, then only the named fields set.
PF_ParamDef expectedRecord(const ExpectedControl &e) {
    PF_ParamDef def;
    // The test later compares the whole value union byte by byte, so padding and members that no
    // branch sets must be zero here as well.
    std::memset(&def, 0, sizeof def);
    def.uu.id = e.diskId;
    def.param_type = e.type;
    // The copy does not check length, so a name in the table must fit def.name with its
    // terminating zero. The cleared bytes after it matter too, since the name is compared over the
    // full array.
    std::strcpy(def.name, e.name);
    if (e.type == PF_Param_FLOAT_SLIDER) {
        def.u.fs_d.value = e.dephault;
        def.u.fs_d.dephault = e.dephault;
        // One pair of limits serves both ranges: the values the control accepts and the values the
        // slider shows are expected to be the same.
        def.u.fs_d.valid_min = def.u.fs_d.slider_min = e.low;
        def.u.fs_d.valid_max = def.u.fs_d.slider_max = e.high;
        def.u.fs_d.precision = 2;
    } else if (e.type == PF_Param_COLOR) {
        // Alpha comes first in a pixel, so this is an opaque light grey, expected both as the
        // starting value and as the default.
        def.u.cd.value = def.u.cd.dephault = PF_Pixel{255, 217, 217, 217};
    } else if (e.type == PF_Param_PATH) {
        def.u.path_d.dephault = 1;
        // This field lies outside the value union, so the union comparison would miss it and the
        // test checks it separately.
        def.ui_flags = 8;
    }
    // Group starts and ends match no branch: they carry only an ID, a type and a name, and their
    // value union must stay zero.
    return def;
}

class ControlsTable : public ::testing::TestWithParam<const char *> {
protected:
    // GoogleTest builds a new fixture for each test and parameter, so every test starts with its
    // own host for the module that GetParam names.
    ControlsTable() : host(GetParam()) {}
    Host host;
};

TEST_P(ControlsTable, EighteenControlsInOrderWithEveryFieldAsDeclared) {
    GuardedOutData guarded;
    ASSERT_EQ(host.paramsSetup(guarded.out()), PF_Err_NONE);
    // The count includes the input layer at index 0, which the module does not add itself: 18
    // added controls plus 1 gives 19.
    EXPECT_EQ(guarded.out().num_params, 19);
    EXPECT_EQ(host.paramCount(), 19);

    const std::vector<PF_ParamDef> controls = host.controls();
    // The loop below indexes kExpected by the recorded controls, so a longer list would read past
    // the end of the table. A mismatch has to end the test here.
    ASSERT_EQ(controls.size(), sizeof kExpected / sizeof kExpected[0]);
    for (std::size_t i = 0; i < controls.size(); ++i) {
        const PF_ParamDef expected = expectedRecord(kExpected[i]);
        const PF_ParamDef &got = controls[i];
        SCOPED_TRACE("params[" + std::to_string(i + 1) + "] " + kExpected[i].name);
        EXPECT_EQ(got.uu.id, expected.uu.id);
        EXPECT_EQ(got.param_type, expected.param_type);
        // Comparing the full array rather than the string also catches leftover bytes after the
        // terminating zero.
        EXPECT_EQ(0, std::memcmp(got.name, expected.name, sizeof got.name)) << got.name;
        EXPECT_EQ(got.ui_flags, expected.ui_flags);
        EXPECT_EQ(got.ui_width, 0);
        EXPECT_EQ(got.ui_height, 0);
        EXPECT_EQ(got.flags, 0);
        EXPECT_EQ(got.unused, 0);
        if (got.param_type == PF_Param_FLOAT_SLIDER) {
            // These named checks overlap the byte comparison at the end of the loop, but they tell
            // which field differs. Exact equality is fine for the floats because the table holds
            // only whole numbers that a float represents exactly.
            EXPECT_EQ(got.u.fs_d.value, expected.u.fs_d.value);
            EXPECT_EQ(got.u.fs_d.dephault, expected.u.fs_d.dephault);
            EXPECT_EQ(got.u.fs_d.valid_min, expected.u.fs_d.valid_min);
            EXPECT_EQ(got.u.fs_d.valid_max, expected.u.fs_d.valid_max);
            EXPECT_EQ(got.u.fs_d.slider_min, expected.u.fs_d.slider_min);
            EXPECT_EQ(got.u.fs_d.slider_max, expected.u.fs_d.slider_max);
            EXPECT_EQ(got.u.fs_d.precision, 2);
        }
        // Everything else in the value union stays zero, down to the last byte.
        EXPECT_EQ(0, std::memcmp(&got.u, &expected.u, sizeof got.u));
    }
}

TEST_P(ControlsTable, ARefusedControlEndsSetupWithTheHostsCode) {
    struct Case {
        long refused;  // which add_param call the host refuses
        PF_Err code;
    };
    // The cases cover a refusal in the middle, at the first control and at the last. For 5, the
    // host must hold 4 controls and have seen 5 calls; for 1, it holds none. The plain -7 checks
    // that a code without a named constant comes back unchanged.
    const Case cases[] = {{5, PF_Err_OUT_OF_MEMORY}, {1, PF_Err_INTERNAL_STRUCT_DAMAGED}, {18, -7}};
    for (const Case &c : cases) {
        SCOPED_TRACE("refused call " + std::to_string(c.refused));
        // All cases share one host, so the counts must restart for the call total checked below to
        // describe this case alone.
        host.faults().resetCounts();
        host.faults().failOn("add_param", c.refused, c.code);
        GuardedOutData guarded;

        EXPECT_EQ(host.paramsSetup(guarded.out()), c.code);

        // This relies on the host starting a fresh list at every Params Setup: the second case
        // expects 0 controls right after the first one left 4.
        EXPECT_EQ(host.controls().size(), static_cast<std::size_t>(c.refused - 1));
        EXPECT_EQ(host.faults().count("add_param"), c.refused);  // nothing added after the refusal
        EXPECT_TRUE(guarded.changedBytes().empty());              // num_params not set
        // The controls accepted before the refusal must still be the first rows in order. Adding 1
        // to i, rather than subtracting from the limit, gives no rounds at all when the first call
        // is refused.
        for (std::size_t i = 0; i + 1 < static_cast<std::size_t>(c.refused); ++i)
            EXPECT_EQ(host.controls()[i].uu.id, kExpected[i].diskId);
    }
}

VELLORA_FOR_BOTH_MODULES(ControlsTable);

}  // namespace
