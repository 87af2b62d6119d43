// Whole frames through the host's EffectMain, the Windows module against the macOS module: any
// control values (NaN, infinities, denormals and the largest magnitudes included, not only the
// sliders' ranges: a project file or a script can hand the effect anything), any outline, either
// depth and quality. Both modules must succeed, draw the same bytes, write nothing outside the
// output's pixels, and give back every suite, world and outline they took.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "fuzz_fault.h"
#include "fuzzed_values.h"
#include "headless/host.h"
#include "headless/layer_masks.h"

using vellora_fuzz::require;

namespace {

headless::Host &startedHost(const char *module) {
    headless::Host *host = new headless::Host(module);  // lives as long as the program
    if (host->start() != PF_Err_NONE) vellora_fuzz::fault("a module does not set up");
    return *host;
}

headless::Host &windowsModule() {
    static headless::Host &host = startedHost(VELLORA_MODULE_WINPATHS);
    return host;
}

headless::Host &macModule() {
    static headless::Host &host = startedHost(VELLORA_MODULE_MACPATHS);
    return host;
}

// Each control keeps its default, takes a value of its range, or anything at all.
void fuzzControls(FuzzedDataProvider &in, const std::vector<PF_ParamDef> &controls, headless::ParamOverrides &overrides) {
    for (size_t i = 0; i < controls.size(); ++i) {
        const PF_ParamDef &def = controls[i];
        const int index = static_cast<int>(i + 1);
        if (def.param_type == PF_Param_FLOAT_SLIDER) {
            switch (in.ConsumeIntegralInRange<int>(0, 3)) {
            case 0:
                break;
            case 1:
                overrides.setSlider(index, vellora_fuzz::specialDouble(in));
                break;
            case 2:
                overrides.setSlider(index, vellora_fuzz::rawDouble(in));
                break;
            default:
                overrides.setSlider(index, vellora_fuzz::fuzzedDouble(in, def.u.fs_d.valid_min, def.u.fs_d.valid_max));
                break;
            }
        } else if (def.param_type == PF_Param_COLOR && in.ConsumeBool()) {
            const PF_Pixel color = {in.ConsumeIntegral<A_u_char>(), in.ConsumeIntegral<A_u_char>(),
                                    in.ConsumeIntegral<A_u_char>(), in.ConsumeIntegral<A_u_char>()};
            overrides.setColor(index, color);
        } else if (def.param_type == PF_Param_PATH) {
            // Mostly the layer's mask; now and then none, or one the layer does not have.
            overrides.setPath(index, static_cast<PF_PathID>(in.ConsumeIntegralInRange<int>(0, 7) == 0
                                                               ? in.ConsumeIntegralInRange<int>(0, 2) * 2
                                                               : 1));
        }
    }
}

struct Frame {
    Frame(A_long width, A_long height, bool deep) : input(width, height, deep), output(width, height, deep) {
        input.fillPattern(3);
        output.fillPattern(5);
    }
    headless::World input, output;
};

void renderAndAccount(headless::Host &host, const headless::RenderRequest &request, Frame &frame) {
    require(host.render(request, frame.input, frame.output) == PF_Err_NONE, "a frame renders");
    require(frame.output.guardsIntact(), "nothing is written outside the output's pixels");
    require(host.suites().outstanding() == 0, "every suite is released");
    require(host.worlds().live() == 0 && host.worlds().damaged() == 0, "every scratch world goes back unharmed");
    require(request.masks->outstanding() == 0 && request.masks->rejectedCheckins() == 0,
            "every outline is checked in once");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    windowsModule();
    macModule();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    FuzzedDataProvider in(data, size);
    const A_long width = in.ConsumeIntegralInRange<A_long>(1, 40);
    const A_long height = in.ConsumeIntegralInRange<A_long>(1, 40);
    const bool deep = in.ConsumeBool();
    headless::RenderRequest request;
    request.quality = in.ConsumeBool() ? PF_Quality_HI : PF_Quality_LO;
    fuzzControls(in, windowsModule().controls(), request.overrides);
    std::vector<headless::LayerMask> masks;
    masks.push_back(headless::LayerMask{headless::AnimatedMask(vellora_fuzz::fuzzedOutline(in, width, height, 24)), {}});
    request.masks = std::make_shared<const headless::LayerMasks>(std::move(masks));

    Frame win(width, height, deep), mac(width, height, deep);
    renderAndAccount(windowsModule(), request, win);
    renderAndAccount(macModule(), request, mac);
    require(win.output.samePixels(mac.output), "both modules draw the same bytes");
    return 0;
}
