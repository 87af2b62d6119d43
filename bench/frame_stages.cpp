// The stages of one 3840 x 2160 frame, each on its own, called directly (no host): the mask field
// built from a coverage raster (the field build counts the crop of the raster the Windows paths
// build from, as their matte read does), the frost backdrop (copy and blur, radius 14), and the
// render driver with frost off (falloff buffer, tables and glass rows) and with the default frost,
// in 8 and 16 bits. The pane is the host benchmarks': a rounded rectangle over 60 % of the frame.
// Built once per code-path variant (bench_frame_stages_<variant>), so a stage can be compared
// across the variants.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "bench/bench_pane_field.h"
#include "effect/frost/frost_backdrop.h"
#include "hostapi/host.h"
#include "effect/memory/scratch_vectors.h"
#include "effect/records/glass_info.h"
#include "effect/render/render_driver.h"
#include "effect/shape/mask_field_build.h"
#include "testkit/render_test_scene.h"

namespace {

using vellora::GlassInfo;
using vellora::VelloraMaskField;

constexpr int kWidth = 3840;
constexpr int kHeight = 2160;

// 60 % of the frame's area, corners of a tenth of the short side, as the host benchmarks' pane.
const std::vector<double> &paneCoverage() {
    static const double side = std::sqrt(0.6);
    static const std::vector<double> coverage = bench_pane::roundedPaneCoverage(
        kWidth, kHeight, (kWidth - 1) / 2.0, (kHeight - 1) / 2.0, kWidth * side / 2, kHeight * side / 2, 0.1 * kHeight);
    return coverage;
}

const VelloraMaskField &sharedField() {
    static const VelloraMaskField field = bench_pane::paneField(paneCoverage(), kWidth, kHeight, 8);
    return field;
}

template <typename Pixel>
const render_test::TestWorld<Pixel> &sharedPhoto() {
    static const render_test::TestWorld<Pixel> photo = render_test::gradientWorld<Pixel>(kWidth, kHeight);
    return photo;
}

void BM_FieldBuild(benchmark::State &state) {
    const std::vector<double> &coverage = paneCoverage();
    for (auto _ : state) {
        VelloraMaskField field = bench_pane::paneField(coverage, kWidth, kHeight, 8);
        benchmark::DoNotOptimize(field.distance.data());
        vellora::recycleFieldRasters(field);  // as the module does once a frame is done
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
        vellora::giveBackScratchVector(roi.pixels);  // as the driver does once a frame is done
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
