// Whole frames rendered through the headless host's EffectMain, for both modules in one program:
// HD and UHD layers, 8 and 16 bits, default controls with a large rounded-rectangle mask, frost at
// its default (14) and off (0).
//
// Outline modes:
//   cold       - every frame's outline is new (shifted by 2^-20 pixel more than the last one), so
//                the Windows module's mask-field cache never holds it and the field is built;
//   same       - one outline for every frame; the Windows module finds it in the cache once filed,
//                the macOS module (no cache) builds it every frame as in cold;
//   passthru   - all eight strength controls at 0: the module only calls the host's copy, which
//                is the floor any render of the frame pays.
// The counter field_builds is the scratch worlds made per frame (1 = mask scan-converted and field
// built, 0 = cache hit or pass-through), so every row shows which road the frames took.
//
// The mask covers 60% of the frame's area (77.5% of each side). A UHD field of it holds about
// 5 million pixels, 16 bytes each: over the cache's 64 MiB limit, so it is never filed and the
// UHD "same" rows of the Windows module build the field every frame too (named never_filed).
//
// The host's own world checks are off, so the times are the module's and the host services it calls.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/bench_pane.h"
#include "headless/host.h"
#include "headless/layer_masks.h"
#include "headless/raster/mask_outline.h"

namespace {

using headless::Host;
using headless::MaskOutline;
using headless::RenderRequest;
using headless::World;

// params[] indices of the eight strength controls: Intensity, Refraction, Depth, Dispersion, Frost,
// Splay, Noise Amount, Color Opacity.
constexpr int kFrost = 10;
constexpr int kStrengths[] = {3, 7, 8, 9, kFrost, 11, 12, 16};

enum class Outline { cold, same, passthru };

struct Frame {
    const char *label;
    A_long width;
    A_long height;
    bool fieldFitsCache;  // see the header comment
};

constexpr Frame kFrames[] = {{"1920x1080", 1920, 1080, true}, {"3840x2160", 3840, 2160, false}};

struct Module {
    const char *label;
    const char *path;
    bool hasCache;
};

const Module kModules[] = {{"winpaths", VELLORA_MODULE_WINPATHS, true},
                           {"macpaths", VELLORA_MODULE_MACPATHS, false}};

// One host per module for the whole program: the module stays loaded, as in an application.
Host &hostFor(const Module &module) {
    static Host win(kModules[0].path);
    static Host mac(kModules[1].path);
    Host &host = module.hasCache ? win : mac;
    static const bool started = win.start() == PF_Err_NONE && mac.start() == PF_Err_NONE;
    if (!started) throw std::runtime_error("a module refused setup");
    return host;
}

std::shared_ptr<headless::LayerMasks> paneMask(const Frame &frame, double shift) {
    return bench_pane::paneMask(frame.width, frame.height, shift);
}

using bench_pane::freshShift;

RenderRequest requestFor(std::shared_ptr<const headless::LayerMasks> masks, double frost, Outline mode) {
    RenderRequest request;
    request.masks = std::move(masks);
    request.overrides.setSlider(kFrost, frost);
    if (mode == Outline::passthru)
        for (int index : kStrengths) request.overrides.setSlider(index, 0);
    return request;
}

void renderFrames(benchmark::State &state, const Module &module, const Frame &frame, bool deep, double frost,
                  Outline mode) {
    Host &host = hostFor(module);
    World input(frame.width, frame.height, deep);
    World output(frame.width, frame.height, deep);
    input.fillPattern(7);
    const RenderRequest same = requestFor(paneMask(frame, 0.5 + freshShift()), frost, mode);
    auto nextRequest = [&]() { return mode == Outline::cold ? requestFor(paneMask(frame, freshShift()), frost, mode) : same; };

    // One frame before timing: pool threads started, output pages touched, the same outline filed.
    if (host.render(nextRequest(), input, output) != PF_Err_NONE) {
        state.SkipWithError("render failed");
        return;
    }
    const long worldsBefore = host.faults().count("new_world");
    for (auto _ : state) {
        const RenderRequest request = nextRequest();
        if (host.render(request, input, output) != PF_Err_NONE) {
            state.SkipWithError("render failed");
            break;
        }
        benchmark::ClobberMemory();
    }
    state.counters["field_builds"] = benchmark::Counter(
        static_cast<double>(host.faults().count("new_world") - worldsBefore), benchmark::Counter::kAvgIterations);
    state.SetItemsProcessed(state.iterations() * frame.width * frame.height);
}

const char *modeLabel(Outline mode, const Module &module, const Frame &frame) {
    switch (mode) {
    case Outline::cold: return "cold";
    case Outline::passthru: return "passthru_copy";
    case Outline::same: break;
    }
    if (!module.hasCache) return "same_no_cache";
    return frame.fieldFitsCache ? "same_cache_hit" : "same_never_filed_over_64MiB";
}

void registerAll() {
    for (const Module &module : kModules)
        for (const Frame &frame : kFrames)
            for (bool deep : {false, true}) {
                // Few frames: two shared cores, and a UHD frame takes a good part of a second.
                const int frames = frame.fieldFitsCache ? 12 : 4;
                auto add = [&](const std::string &what, double frost, Outline mode) {
                    const std::string name = std::string("HostRender/") + module.label + "/" + frame.label + "/" +
                                             (deep ? "16bit/" : "8bit/") + what + "/" + modeLabel(mode, module, frame);
                    benchmark::RegisterBenchmark(name.c_str(), renderFrames, module, frame, deep, frost, mode)
                        ->Unit(benchmark::kMillisecond)
                        ->UseRealTime()
                        ->Iterations(mode == Outline::passthru ? 4 * frames : frames);
                };
                add("controls_off", 0, Outline::passthru);
                for (double frost : {14.0, 0.0})
                    for (Outline mode : {Outline::cold, Outline::same})
                        add(frost > 0 ? "frost14" : "frost0", frost, mode);
            }
}

}  // namespace

int main(int argc, char **argv) {
    headless::setWorldChecks(false);  // time the module, not the host's own checks
    registerAll();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
