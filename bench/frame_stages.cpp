// The stages of one 3840 x 2160 frame, each on its own, called directly (no host): the mask field
// built from a coverage raster, the frost backdrop (copy and blur, radius 14), and the render driver
// with frost off (falloff buffer, tables and glass rows) and with the default frost, in 8 and 16 bits.
// The pane is the host benchmark's: a rounded rectangle over 60 % of the frame. Built once per
// code-path variant (bench_frame_stages_<variant>), so a stage can be compared across the variants.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "frost/frost_backdrop.h"
#include "hostapi/host.h"
#include "records/glass_info.h"
#include "render/render_driver.h"
#include "shape/mask_field_build.h"
#include "tests/unit/render_test_scene.h"

namespace {

using vellora::GlassInfo;
using vellora::VelloraMaskField;

constexpr int kWidth = 3840;
constexpr int kHeight = 2160;

// 4 x 4 samples per pixel, quantised to an 8-bit matte's steps; 60 % of the frame's area, corners of
// a tenth of the short side.
std::vector<double> paneCoverage() {
    const double side = std::sqrt(0.6);
    const double hw = kWidth * side / 2, hh = kHeight * side / 2, r = 0.1 * kHeight;
    const double cx = kWidth / 2.0, cy = kHeight / 2.0;
    std::vector<double> cov(static_cast<size_t>(kWidth) * kHeight, 0.0);
    for (int y = 0; y < kHeight; ++y) {
        const double v0 = std::fabs(y + 0.5 - cy) - (hh - r);
        if (v0 > r + 1) continue;
        for (int x = 0; x < kWidth; ++x) {
            int hits = 0;
            for (int s = 0; s < 16; ++s) {
                const double u = std::fabs(x + 0.125 + (s % 4) * 0.25 - cx) - (hw - r);
                const double v = std::fabs(y + 0.125 + (s / 4) * 0.25 - cy) - (hh - r);
                hits += u <= r && v <= r && (u <= 0 || v <= 0 || u * u + v * v <= r * r);
            }
            cov[static_cast<size_t>(y) * kWidth + x] = std::floor(hits * 255.0 / 16 + 0.5) / 255.0;
        }
    }
    return cov;
}

struct FieldInput {
    std::vector<double> coverage;
    long width = kWidth, height = kHeight, originX = 0, originY = 0;
};

// The Windows paths build from the coverage around the mask only (its box grown by 6), placed in
// the layer; the macOS paths from the whole layer.
FieldInput fieldInput() {
    FieldInput in;
    const std::vector<double> whole = paneCoverage();
#if VELLORA_WINDOWS_PATHS
    long x0 = kWidth, y0 = kHeight, x1 = -1, y1 = -1;
    for (long y = 0; y < kHeight; ++y)
        for (long x = 0; x < kWidth; ++x)
            if (whole[static_cast<size_t>(y * kWidth + x)] > 0) {
                x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
            }
    x0 = std::max(x0 - 6, 0L), y0 = std::max(y0 - 6, 0L);
    x1 = std::min(x1 + 6, kWidth - 1L), y1 = std::min(y1 + 6, kHeight - 1L);
    for (long y = y0; y <= y1; ++y)
        in.coverage.insert(in.coverage.end(), whole.begin() + y * kWidth + x0, whole.begin() + y * kWidth + x1 + 1);
    in.width = x1 - x0 + 1, in.height = y1 - y0 + 1, in.originX = x0, in.originY = y0;
#else
    in.coverage = whole;
#endif
    return in;
}

const FieldInput &sharedInput() {
    static const FieldInput input = fieldInput();
    return input;
}

bool buildField(const FieldInput &in, VelloraMaskField &field) {
#if VELLORA_WINDOWS_PATHS
    const bool ok = vellora::velloraBuildMaskFieldFromAlpha(in.coverage, in.width, in.height, &field, in.originX,
                                                            in.originY, kWidth, kHeight);
#else
    const bool ok = vellora::velloraBuildMaskFieldFromAlpha(in.coverage, in.width, in.height, &field);
#endif
    field.segmentCount = 8;
    return ok;
}

const VelloraMaskField &sharedField() {
    static VelloraMaskField field;
    static const bool built = buildField(sharedInput(), field);
    (void)built;
    return field;
}

template <typename Pixel>
const render_test::TestWorld<Pixel> &sharedPhoto() {
    static const render_test::TestWorld<Pixel> photo = render_test::gradientWorld<Pixel>(kWidth, kHeight);
    return photo;
}

void BM_FieldBuild(benchmark::State &state) {
    const FieldInput &in = sharedInput();
    for (auto _ : state) {
        VelloraMaskField field;
        if (!buildField(in, field)) state.SkipWithError("no field");
        benchmark::DoNotOptimize(field.distance.data());
    }
}

template <typename Pixel>
void BM_FrostBackdrop(benchmark::State &state) {
    const VelloraMaskField &field = sharedField();
    PF_LayerDef input = sharedPhoto<Pixel>().def();
    const GlassInfo info = render_test::defaultGlassInfo();
    for (auto _ : state) {
        vellora::FrostROI<Pixel> roi;
        vellora::buildBoxBlurROI<Pixel, typename PixelTraits<Pixel>::Channel>(&input, field, info, 14, &roi);
        benchmark::DoNotOptimize(roi.pixels.data());
    }
}

template <typename Pixel>
void BM_Driver(benchmark::State &state) {
    const VelloraMaskField &field = sharedField();
    const render_test::TestWorld<Pixel> &photo = sharedPhoto<Pixel>();
    render_test::TestWorld<Pixel> output = photo;
    PF_LayerDef out = output.def();
    GlassInfo info = render_test::defaultGlassInfo();
    info.frost = static_cast<double>(state.range(0));
    for (auto _ : state) {
        if constexpr (PixelTraits<Pixel>::kDeep)
            vellora::render16(photo.def(), out, info, field);
        else
            vellora::render8(photo.def(), out, info, field);
        benchmark::DoNotOptimize(output.pixels.data());
    }
}

}  // namespace

BENCHMARK(BM_FieldBuild)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK_TEMPLATE(BM_FrostBackdrop, PF_Pixel)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK_TEMPLATE(BM_FrostBackdrop, PF_Pixel16)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK_TEMPLATE(BM_Driver, PF_Pixel)->ArgName("frost")->Arg(0)->Arg(14)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK_TEMPLATE(BM_Driver, PF_Pixel16)->ArgName("frost")->Arg(0)->Arg(14)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

BENCHMARK_MAIN();
