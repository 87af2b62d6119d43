// Whole frames through the host's EffectMain, the Windows module against the macOS module: any
// control values (NaN, infinities, denormals and the largest magnitudes included, not only the
// sliders' ranges: a project file or a script can hand the effect anything), any outline, either
// depth and quality. Both modules must succeed, draw the same bytes, write nothing outside the
// output's pixels, and give back every suite, world and outline they took.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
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

double sliderValue(FuzzedDataProvider &in, const PF_ParamDef &def) {
    switch (in.ConsumeIntegralInRange<int>(0, 3)) {
    case 0:
        return def.u.fs_d.value;
    case 1:
        return vellora_fuzz::specialDouble(in);
    case 2:
        return vellora_fuzz::rawDouble(in);
    default:
        return vellora_fuzz::fuzzedDouble(in, def.u.fs_d.valid_min, def.u.fs_d.valid_max);
    }
}

// Each control keeps its default, takes a value of its range, or anything at all.
void fuzzControls(FuzzedDataProvider &in, const std::vector<PF_ParamDef> &controls, headless::ParamOverrides &overrides) {
    for (size_t i = 0; i < controls.size(); ++i) {
        const PF_ParamDef &def = controls[i];
        const int index = static_cast<int>(i + 1);
        if (def.param_type == PF_Param_FLOAT_SLIDER) {
            overrides.setSlider(index, sliderValue(in, def));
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

// What a failing input asked for: the controls, the outline and where the modules part.
void explain(const headless::RenderRequest &request, const std::vector<PF_ParamDef> &controls, bool deep, int width, int height) {
    std::vector<PF_ParamDef> params(1);
    params.insert(params.end(), controls.begin(), controls.end());
    request.overrides.applyTo(params);
    std::fprintf(stderr, "%s-bit, quality %d, layer %d x %d\n", deep ? "16" : "8", static_cast<int>(request.quality), width, height);
    for (size_t i = 1; i < params.size(); ++i) {
        const PF_ParamDef &p = params[i];
        if (p.param_type == PF_Param_FLOAT_SLIDER) std::fprintf(stderr, "  %-16s %.17g\n", p.name, p.u.fs_d.value);
        if (p.param_type == PF_Param_COLOR)
            std::fprintf(stderr, "  %-16s %d %d %d %d\n", p.name, p.u.cd.value.alpha, p.u.cd.value.red, p.u.cd.value.green,
                         p.u.cd.value.blue);
        if (p.param_type == PF_Param_PATH) std::fprintf(stderr, "  %-16s %u\n", p.name, p.u.path_d.path_id);
    }
    const headless::MaskOutline outline = request.masks->masks[0].shape.outlineAtSeconds(0);
    std::fprintf(stderr, "  outline (%s):\n", outline.open ? "open" : "closed");
    for (const PF_PathVertex &v : outline.vertices)
        std::fprintf(stderr, "    %.17g %.17g  in %.17g %.17g  out %.17g %.17g\n", v.x, v.y, v.tan_in_x, v.tan_in_y,
                     v.tan_out_x, v.tan_out_y);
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
    if (!win.output.samePixels(mac.output)) {
        explain(request, windowsModule().controls(), deep, width, height);
        for (A_long y = 0; y < height; ++y)
            for (A_long x = 0; x < width; ++x) {
                const bool same = deep ? std::memcmp(&win.output.pixel16(x, y), &mac.output.pixel16(x, y), sizeof(PF_Pixel16)) == 0
                                       : std::memcmp(&win.output.pixel8(x, y), &mac.output.pixel8(x, y), sizeof(PF_Pixel)) == 0;
                if (!same) std::fprintf(stderr, "  pixel %d,%d differs\n", static_cast<int>(x), static_cast<int>(y));
            }
        vellora_fuzz::fault("both modules draw the same bytes");
    }
    return 0;
}
