/*
 * Checks how a NAME=VALUE text becomes a control value, without running the tool. A host started
 * on one module supplies the list of controls; each setting is parsed against that list and the
 * number of masks, and stored as an override in a request. The accepted cases go one step further
 * and read the parameters the host would hand to a render, so they prove the value arrives in the
 * right slot. The refused cases stop at the parser and look at its message and at the untouched
 * overrides.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "headless/host.h"
#include "renderer/cli/cli_options.h"
#include "renderer/cli/control_settings.h"

namespace {

using vellora_render::applyControlSetting;
using vellora_render::UsageError;

// The host must be started before its controls are read. A failed ASSERT in SetUp keeps the test
// body from running with an empty list.
class ControlSettings : public ::testing::Test {
protected:
    void SetUp() override {
        host_.reset(new headless::Host(VELLORA_MODULE_WINPATHS));
        ASSERT_EQ(host_->start(), PF_Err_NONE);
        controls_ = host_->controls();
    }

    // The params[] a render would get after the settings, with `masks` masks given.
    std::vector<PF_ParamDef> paramsAfter(const std::vector<std::string> &settings, long masks) {
        headless::RenderRequest request;
        for (const std::string &s : settings) applyControlSetting(s, controls_, masks, request.overrides);
        headless::World input(4, 4, false);
        return host_->renderParams(request, input);
    }

    std::unique_ptr<headless::Host> host_;
    std::vector<PF_ParamDef> controls_;
};

TEST_F(ControlSettings, ValuesLandOnTheNamedControls) {
    // The values include the ends of ranges, -180, 0 and 100, a fraction, and hex digits in mixed
    // case. The indexes below are positions in the parameter list, not the order of the settings.
    const std::vector<PF_ParamDef> p = paramsAfter(
        {"Refraction=60", "Light Length=0", "Angle=-180", "Glass Color=#D9a0F1", "Glass Shape Path=2", "Frost=100",
         "Depth=12.5", "Refraction=61"},
        2);
    EXPECT_EQ(p[7].u.fs_d.value, 61.0);  // the later setting wins
    EXPECT_EQ(p[5].u.fs_d.value, 0.0);
    EXPECT_EQ(p[2].u.fs_d.value, -180.0);
    EXPECT_EQ(p[8].u.fs_d.value, 12.5);
    EXPECT_EQ(p[10].u.fs_d.value, 100.0);
    // The setting names no alpha, so it must be filled in as opaque.
    EXPECT_EQ(p[15].u.cd.value.alpha, 255);
    EXPECT_EQ(p[15].u.cd.value.red, 0xD9);
    EXPECT_EQ(p[15].u.cd.value.green, 0xA0);
    EXPECT_EQ(p[15].u.cd.value.blue, 0xF1);
    EXPECT_EQ(p[18].u.path_d.path_id, 2u);
    EXPECT_EQ(p[3].u.fs_d.value, 80.0);  // untouched controls keep their defaults

    // Path 0 means no mask, so it is valid even when none is given.
    const std::vector<PF_ParamDef> q = paramsAfter({"Glass Color=1,22,255", "Glass Shape Path=0"}, 0);
    EXPECT_EQ(q[15].u.cd.value.red, 1);
    EXPECT_EQ(q[15].u.cd.value.green, 22);
    EXPECT_EQ(q[15].u.cd.value.blue, 255);
    EXPECT_EQ(q[18].u.path_d.path_id, 0u);
}

TEST_F(ControlSettings, RefusalsNameTheProblemAndListTheControls) {
    // The upper limit for a path is the number of masks in the row: 2 is refused with one mask,
    // and 1 is refused with none. Names must match in full and in case.
    const struct {
        const char *setting;
        long masks;
        const char *says;
    } rows[] = {
        {"Refractoin=10", 1, "no control is named \"Refractoin\""},
        {"refraction=10", 1, "no control is named"},
        {"Light=1", 1, "no control is named \"Light\""},  // a group takes no value
        {"Refraction", 1, "expected NAME=VALUE"},
        {"Refraction=", 1, "is not a value of Refraction"},
        {"Refraction=101", 1, "from 0 to 100"},
        {"Refraction=-0.01", 1, "from 0 to 100"},
        {"Angle=180.5", 1, "from -180 to 180"},
        {"Refraction=nan", 1, "not a value"},
        {"Refraction=1e999", 1, "not a value"},
        {"Refraction=5%", 1, "not a value"},
        {"Glass Color=256,0,0", 1, "R,G,B"},
        {"Glass Color=1,2", 1, "R,G,B"},
        {"Glass Color=1,2,3,4", 1, "R,G,B"},
        {"Glass Color=#GG0000", 1, "#RRGGBB"},
        {"Glass Color=#D9D9D", 1, "#RRGGBB"},
        {"Glass Shape Path=2", 1, "from 0 (no mask) to 1"},
        {"Glass Shape Path=1", 0, "from 0 (no mask) to 0"},
        {"Glass Shape Path=-1", 3, "to 3"},
        {"Glass Shape Path=1.0", 3, "to 3"},
    };
    for (const auto &row : rows) {
        headless::ParamOverrides overrides;
        try {
            applyControlSetting(row.setting, controls_, row.masks, overrides);
            ADD_FAILURE() << "accepted: " << row.setting;
        } catch (const UsageError &e) {
            const std::string message = e.what();
            EXPECT_NE(message.find(row.says), std::string::npos) << row.setting << " -> " << message;
            for (const char *listed : {"Angle", "Light Length", "Edge Focus", "Glass Color", "Glass Shape Path"})
                EXPECT_NE(message.find(listed), std::string::npos) << listed << " missing from: " << message;
        }
        // A refused setting must leave no partial override behind, or a caller that catches the
        // error would render with it.
        EXPECT_TRUE(overrides.empty()) << row.setting;
    }
}

}  // namespace
