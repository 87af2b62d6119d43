// Keying a mask outline at many moments, in time order and in reverse: 200000 keys of a four-vertex
// outline, through the host's keyframe store alone and through the renderer's mask-file reader (the
// reading case needs the renderer's library, vellora_render_cli). Reverse order must cost no more than
// time order; the counter "keys" is the number kept.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "headless/mask_keyframes.h"
#include "headless/raster/mask_outline.h"
#ifdef VELLORA_BENCH_READERS
#include "renderer/cli/masks/mask_file.h"
#endif

namespace {

constexpr int kKeys = 200000;

std::vector<PF_PathVertex> squareAt(int key) {
    const double s = key % 97;
    return headless::polygonOutline({10 + s, 10, 60 + s, 10, 60 + s, 50, 10 + s, 50}).vertices;
}

// Key k at k / 24 seconds, taken first to last or last to first.
int keyAt(int i, bool reversed) { return reversed ? kKeys - 1 - i : i; }

void addKeys(benchmark::State &state, bool reversed) {
    std::vector<std::vector<PF_PathVertex>> outlines;
    for (int k = 0; k < kKeys; ++k) outlines.push_back(squareAt(k));
    std::size_t kept = 0;
    for (auto _ : state) {
        headless::AnimatedMask mask;
        for (int i = 0; i < kKeys; ++i) {
            const int k = keyAt(i, reversed);
            mask.addKeyframe(k / 24.0, outlines[static_cast<std::size_t>(k)]);
        }
        kept = mask.keyframeCount();
        benchmark::DoNotOptimize(mask);
    }
    state.counters["keys"] = double(kept);
}

#ifdef VELLORA_BENCH_READERS
std::string maskFileText(bool reversed) {
    std::string text = "{\"keyframes\": [\n";
    for (int i = 0; i < kKeys; ++i) {
        const int k = keyAt(i, reversed);
        const double s = k % 97;
        text += "{\"time\": " + std::to_string(k) + ", \"vertices\": [{\"x\": " + std::to_string(10 + s) +
                ", \"y\": 10}, {\"x\": " + std::to_string(60 + s) + ", \"y\": 10}, {\"x\": " + std::to_string(60 + s) +
                ", \"y\": 50}, {\"x\": " + std::to_string(10 + s) + ", \"y\": 50}]}";
        text += i + 1 < kKeys ? ",\n" : "\n";
    }
    return text + "]}\n";
}

void readKeys(benchmark::State &state, bool reversed) {
    const std::string text = maskFileText(reversed);
    std::size_t kept = 0;
    for (auto _ : state) {
        const headless::AnimatedMask mask = vellora_render::parseMaskJson(text, "bench");
        kept = mask.keyframeCount();
    }
    state.counters["keys"] = double(kept);
    state.counters["bytes"] = double(text.size());
}
#endif

void registerAll() {
    for (bool reversed : {false, true}) {
        const std::string order = reversed ? "descending" : "ascending";
        benchmark::RegisterBenchmark(("MaskKeyframes/add_200000/" + order).c_str(),
                                     [reversed](benchmark::State &state) { addKeys(state, reversed); })
            ->Unit(benchmark::kMillisecond);
#ifdef VELLORA_BENCH_READERS
        benchmark::RegisterBenchmark(("MaskKeyframes/mask_file_200000/" + order).c_str(),
                                     [reversed](benchmark::State &state) { readKeys(state, reversed); })
            ->Unit(benchmark::kMillisecond);
#endif
    }
}

// Registered while the program starts: the library's list of benchmarks is made on first use.
const bool kRegistered = (registerAll(), true);

}  // namespace

BENCHMARK_MAIN();
