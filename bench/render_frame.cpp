// One 1920 x 1080 8-bit frame through the render driver with the controls at their defaults and a
// large rounded-rectangle pane, built once per code-path variant (bench_render_frame_<variant>).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "hostapi/host.h"
#include "records/glass_info.h"
#include "render/render_driver.h"
#include "shape/mask_field_build.h"
#include "tests/unit/render_test_scene.h"

namespace {

using vellora::GlassInfo;
using vellora::VelloraMaskField;

constexpr long kWidth = 1920;
constexpr long kHeight = 1080;

// 4 x 4 samples per pixel of a 1400 x 760 pane with corners of radius 80, centred.
std::vector<double> paneCoverage() {
    std::vector<double> cov(static_cast<size_t>(kWidth * kHeight));
    const double cx = 959.5, cy = 539.5, hw = 700, hh = 380, r = 80;
    for (long y = 0; y < kHeight; ++y)
        for (long x = 0; x < kWidth; ++x) {
            int hits = 0;
            for (int s = 0; s < 16; ++s) {
                const double u = std::fabs(x - 0.375 + (s % 4) * 0.25 - cx) - (hw - r);
                const double v = std::fabs(y - 0.375 + (s / 4) * 0.25 - cy) - (hh - r);
                hits += u <= r && v <= r && (u <= 0 || v <= 0 || u * u + v * v <= r * r);
            }
            cov[static_cast<size_t>(y * kWidth + x)] = hits / 16.0;
        }
    return cov;
}

// The Windows paths keep only the raster around the mask (grown by 6), placed in the layer.
VelloraMaskField paneField() {
    const std::vector<double> cov = paneCoverage();
    VelloraMaskField field;
#if VELLORA_WINDOWS_PATHS
    const long x0 = 959 - 700 - 6, y0 = 539 - 380 - 6, x1 = 960 + 700 + 6, y1 = 540 + 380 + 6;
    std::vector<double> crop;
    for (long y = y0; y <= y1; ++y)
        crop.insert(crop.end(), cov.begin() + y * kWidth + x0, cov.begin() + y * kWidth + x1 + 1);
    vellora::velloraBuildMaskFieldFromAlpha(crop, x1 - x0 + 1, y1 - y0 + 1, &field, x0, y0, kWidth, kHeight);
#else
    vellora::velloraBuildMaskFieldFromAlpha(cov, kWidth, kHeight, &field);
#endif
    field.segmentCount = 4;
    return field;
}

std::vector<PF_Pixel> photo() {
    std::vector<PF_Pixel> pixels(static_cast<size_t>(kWidth * kHeight));
    for (long y = 0; y < kHeight; ++y)
        for (long x = 0; x < kWidth; ++x)
            pixels[static_cast<size_t>(y * kWidth + x)] =
                PF_Pixel{255, static_cast<A_u_char>(x * 255 / kWidth), static_cast<A_u_char>(y * 255 / kHeight),
                         static_cast<A_u_char>((x * 7 + y * 13) & 255)};
    return pixels;
}

PF_LayerDef worldOver(std::vector<PF_Pixel> &pixels) {
    PF_LayerDef world{};
    world.data = pixels.data();
    world.width = kWidth;
    world.height = kHeight;
    world.rowbytes = kWidth * static_cast<A_long>(sizeof(PF_Pixel));
    return world;
}

void BM_RenderFrame8(benchmark::State &state) {
    const VelloraMaskField field = paneField();
    const GlassInfo info = render_test::defaultGlassInfo();
    std::vector<PF_Pixel> input = photo();
    std::vector<PF_Pixel> output = input;
    const PF_LayerDef in = worldOver(input);
    PF_LayerDef out = worldOver(output);
    for (auto _ : state) {
        state.PauseTiming();
        std::copy(input.begin(), input.end(), output.begin());
        state.ResumeTiming();
        vellora::render8(in, out, info, field);
        benchmark::DoNotOptimize(output.data());
    }
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}

}  // namespace

BENCHMARK(BM_RenderFrame8)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
