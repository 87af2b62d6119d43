// The frost blur over typical backdrops: a large pane at the default radius and at the widest
// radius the controls allow, in both depths.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "frost/box_blur.h"

namespace {

template <typename Pixel>
std::vector<Pixel> noise(long width, long height, int white) {
    std::mt19937 rng(11);
    std::uniform_int_distribution<int> channel(0, white);
    std::vector<Pixel> image(static_cast<size_t>(width * height));
    for (Pixel &p : image) {
        p.alpha = static_cast<decltype(p.alpha)>(channel(rng));
        p.red = static_cast<decltype(p.red)>(channel(rng));
        p.green = static_cast<decltype(p.green)>(channel(rng));
        p.blue = static_cast<decltype(p.blue)>(channel(rng));
    }
    return image;
}

template <typename Pixel, typename Channel>
void blurBackdrop(benchmark::State &state, int white) {
    const long side = state.range(0);
    const long radius = state.range(1);
    const std::vector<Pixel> source = noise<Pixel>(side, side, white);
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<Pixel> image = source;
        state.ResumeTiming();
        vellora::velloraFrostBoxBlur<Pixel, Channel, long long>(&image, side, side, radius, 3);
        benchmark::DoNotOptimize(image.data());
    }
    state.SetItemsProcessed(state.iterations() * side * side);
}

void BM_FrostBlur8(benchmark::State &state) { blurBackdrop<PF_Pixel, unsigned char>(state, 255); }
void BM_FrostBlur16(benchmark::State &state) { blurBackdrop<PF_Pixel16, unsigned short>(state, 32768); }

}  // namespace

BENCHMARK(BM_FrostBlur8)->Args({1000, 14})->Args({1000, 100})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrostBlur16)->Args({1000, 14})->Args({1000, 100})->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
