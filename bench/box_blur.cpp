// The frost blur over typical backdrops: a large pane at the default radius and at the widest
// radius the controls allow, in both depths.
#include <benchmark/benchmark.h>

#include <vector>

#include "effect/frost/box_blur.h"
#include "testkit/reference_box_blur.h"

namespace {

template <typename Pixel, typename Channel>
void blurBackdrop(benchmark::State &state) {
    const long side = state.range(0);
    const long radius = state.range(1);
    const std::vector<Pixel> source = reference::randomImage<Pixel>(side, side, 11);
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<Pixel> image = source;
        state.ResumeTiming();
        vellora::velloraFrostBoxBlur<Pixel, Channel, long long>(&image, side, side, radius, 3);
        benchmark::DoNotOptimize(image.data());
    }
    state.SetItemsProcessed(state.iterations() * side * side);
}

void BM_FrostBlur8(benchmark::State &state) { blurBackdrop<PF_Pixel, unsigned char>(state); }
void BM_FrostBlur16(benchmark::State &state) { blurBackdrop<PF_Pixel16, unsigned short>(state); }

}  // namespace

BENCHMARK(BM_FrostBlur8)->Args({1000, 14})->Args({1000, 100})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrostBlur16)->Args({1000, 14})->Args({1000, 100})->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
