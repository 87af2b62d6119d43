// The params[] a render receives: the input layer, then the module's own defaults as recorded in
// Params Setup, changed only where the request says so.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

#include "headless/host.h"
#include "headless/layer_masks.h"

namespace {

using headless::Host;
using headless::RenderRequest;
using headless::World;

// Checks the params[] array that a headless host builds for a render out of the controls it
// recorded during setup. A test starts the host, asks renderParams for the array with a request,
// and compares entries by index. The constants are positions in that array, where index 0 is the
// input layer, so array entry i belongs to host.controls()[i - 1]. Setup has to succeed before
// render or renderParams is called; otherwise both throw std::logic_error.
enum { kAngle = 2, kIntensity = 3, kLightGroupEnd = 6, kGlassColor = 15, kColorOpacity = 16, kPath = 18 };

class HostRenderParams : public ::testing::Test {
protected:
    HostRenderParams() : host(VELLORA_MODULE_WINPATHS), input(8, 4, false) {}
    Host host;
    World input;
};

TEST_F(HostRenderParams, RenderingBeforeParamsSetupIsACallersMistake) {
    World output(8, 4, false);
    EXPECT_THROW(host.render(RenderRequest(), input, output), std::logic_error);
    PF_OutData out{};
    // Setup fails at its third add_param. Controls accepted before that do not make the host
    // ready, so renderParams still throws afterwards.
    host.faults().failOn("add_param", 3, PF_Err_OUT_OF_MEMORY);
    EXPECT_EQ(host.paramsSetup(out), PF_Err_OUT_OF_MEMORY);
    EXPECT_THROW(host.renderParams(RenderRequest(), input), std::logic_error);
}

TEST_F(HostRenderParams, DefaultsFromParamsSetupWithTheInputLayerFirst) {
    ASSERT_EQ(host.start(), PF_Err_NONE);
    const std::vector<PF_ParamDef> recorded = host.controls();
    const std::vector<PF_ParamDef> params = host.renderParams(RenderRequest(), input);

    // 19 entries are the layer plus 18 controls, which makes kPath, at 18, the last valid index.
    ASSERT_EQ(params.size(), 19u);
    EXPECT_EQ(params[0].param_type, PF_Param_LAYER);
    // Pointer equality: the layer parameter refers to the input world's own pixels, not to a copy.
    EXPECT_EQ(params[0].u.ld.data, input.layer().data);
    EXPECT_EQ(params[0].u.ld.rowbytes, input.layer().rowbytes);
    EXPECT_EQ(params[0].u.ld.width, 8);
    for (std::size_t i = 1; i < params.size(); ++i) {
        EXPECT_EQ(params[i].uu.id, recorded[i - 1].uu.id);
        EXPECT_EQ(params[i].param_type, recorded[i - 1].param_type);
    }
    EXPECT_EQ(params[kAngle].u.fs_d.value, -45.0);
    EXPECT_EQ(params[kColorOpacity].u.fs_d.value, 20.0);
    EXPECT_EQ(params[kGlassColor].u.cd.value.red, 217);
    EXPECT_EQ(params[kPath].u.path_d.path_id, 0u);  // a layer without masks has none to choose
}

TEST_F(HostRenderParams, WithMasksThePathStartsAtItsDefaultChoiceAndOverridesWin) {
    ASSERT_EQ(host.start(), PF_Err_NONE);
    RenderRequest request;
    request.masks = std::make_shared<headless::LayerMasks>();
    // A default-constructed LayerMasks is enough to give path id 1; with no masks pointer in the
    // request the id is 0.
    EXPECT_EQ(host.renderParams(request, input)[kPath].u.path_d.path_id, 1u);

    // Float cannot hold 0.0002 exactly as double does, so the exact comparison below fails if the
    // override is narrowed on its way.
    request.overrides.setSlider(kIntensity, 0.0002);
    request.overrides.setSlider(kAngle, 10.0);
    request.overrides.setSlider(kAngle, 30.5);  // the later setting wins
    request.overrides.setColor(kGlassColor, PF_Pixel{200, 1, 2, 3});
    request.overrides.setPath(kPath, 3);
    const std::vector<PF_ParamDef> params = host.renderParams(request, input);
    EXPECT_EQ(params[kIntensity].u.fs_d.value, 0.0002);
    EXPECT_EQ(params[kAngle].u.fs_d.value, 30.5);
    // An override replaces the value and leaves the recorded default in place.
    EXPECT_EQ(params[kAngle].u.fs_d.dephault, -45.0f);
    EXPECT_EQ(params[kGlassColor].u.cd.value.alpha, 200);
    EXPECT_EQ(params[kGlassColor].u.cd.value.blue, 3);
    EXPECT_EQ(params[kPath].u.path_d.path_id, 3u);
    EXPECT_EQ(params[kColorOpacity].u.fs_d.value, 20.0);
}

TEST_F(HostRenderParams, AnOverrideOfNoControlOrOfAnotherTypeIsRefused) {
    ASSERT_EQ(host.start(), PF_Err_NONE);
    struct Case {
        const char *what;
        void (*set)(headless::ParamOverrides &);
    };
    // Valid indices for an override run from 1 to 18, so 0, 19 and -1 are the nearest misses.
    const Case cases[] = {
        {"index 0, the layer", [](headless::ParamOverrides &o) { o.setSlider(0, 1.0); }},
        {"past the last control", [](headless::ParamOverrides &o) { o.setSlider(19, 1.0); }},
        {"negative index", [](headless::ParamOverrides &o) { o.setPath(-1, 1); }},
        {"slider value on a colour", [](headless::ParamOverrides &o) { o.setSlider(kGlassColor, 1.0); }},
        {"colour on a group end", [](headless::ParamOverrides &o) { o.setColor(kLightGroupEnd, PF_Pixel{}); }},
        {"path on a slider", [](headless::ParamOverrides &o) { o.setPath(kAngle, 1); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        RenderRequest request;
        // Setting a bad override is outside the EXPECT_THROW: it is accepted here and refused once
        // renderParams matches it against the recorded controls.
        c.set(request.overrides);
        EXPECT_THROW(host.renderParams(request, input), std::invalid_argument);
    }
}

}  // namespace
