// One 1920 x 1080 8-bit frame through the render driver with the controls at their defaults and a
// large rounded-rectangle pane, built once per code-path variant (bench_render_frame_<variant>).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "bench/bench_pane_field.h"
#include "hostapi/host.h"
#include "effect/records/glass_info.h"
#include "effect/render/render_driver.h"
#include "effect/shape/mask_field_build.h"
#include "testkit/render_test_scene.h"

namespace {

using vellora::GlassInfo;
using vellora::VelloraMaskField;

constexpr long kWidth = 1920;
constexpr long kHeight = 1080;

// A 1400 x 760 pane with corners of radius 80, centred.
VelloraMaskField paneField() {
    // Pixel indices run 0 to 1919 and 0 to 1079, so their middles are 959.5 and 539.5; 700 and 380
    // are half the pane's width and height.
    const std::vector<double> cov = bench_pane::roundedPaneCoverage(kWidth, kHeight, 959.5, 539.5, 700, 380, 80);
    return bench_pane::paneField(cov, kWidth, kHeight, 4);
}

std::vector<PF_Pixel> photo() {
    std::vector<PF_Pixel> pixels(static_cast<size_t>(kWidth * kHeight));
    // Red and green ramp across and down, reaching 254 at the last column and row (1919 * 255 /
    // 1920 truncates); blue wraps at 256, so neighbouring pixels differ.
    for (long y = 0; y < kHeight; ++y)
        for (long x = 0; x < kWidth; ++x)
            pixels[static_cast<size_t>(y * kWidth + x)] =
                PF_Pixel{255, static_cast<A_u_char>(x * 255 / kWidth), static_cast<A_u_char>(y * 255 / kHeight),
                         static_cast<A_u_char>((x * 7 + y * 13) & 255)};
    return pixels;
}

// Borrows the vector's storage, which must outlive the returned world and not be reallocated. Rows
// are packed without padding: 1920 pixels of 4 bytes make 7680.
PF_LayerDef worldOver(std::vector<PF_Pixel> &pixels) {
    PF_LayerDef world{};
    world.data = pixels.data();
    world.width = kWidth;
    world.height = kHeight;
    world.rowbytes = kWidth * static_cast<A_long>(sizeof(PF_Pixel));
    return world;
}

// The field, settings and picture are built once before the loop, so only the render is timed.
void BM_RenderFrame8(benchmark::State &state) {
    const VelloraMaskField field = paneField();
    const GlassInfo info = render_test::defaultGlassInfo();
    std::vector<PF_Pixel> input = photo();
    std::vector<PF_Pixel> output = input;
    const PF_LayerDef in = worldOver(input);
    PF_LayerDef out = worldOver(output);
    for (auto _ : state) {
        // Resetting the output untimed gives every frame the same starting bytes, whatever the
        // previous one wrote.
        state.PauseTiming();
        std::copy(input.begin(), input.end(), output.begin());
        state.ResumeTiming();
        vellora::render8(in, out, info, field);
        benchmark::DoNotOptimize(output.data());
    }
    // Items are pixels, 2073600 per frame, so the reported rate is pixels per second.
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}

}  // namespace

// Wall time also covers work done on threads other than the benchmark's own.
BENCHMARK(BM_RenderFrame8)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
