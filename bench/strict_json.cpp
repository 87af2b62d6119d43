// Reading the JSON files the renderer takes (strict_json_file.h) against the JSON library's own parser
// without the strict rules, on the same text in the same run, each pair timed alternately: a mask
// file of 1000000 vertices (about 60 MB) and a controls file of 1000000 keyframes (about 45 MB). The
// strict reader must cost about what the library's parser costs (reading is linear), and the whole
// read well under a second; the counters give both parses' times, their ratio and the size.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "renderer/cli/strict_json_file.h"

namespace {

constexpr int kItems = 1000000;

std::string maskFileText() {
    std::string text = "{\"closed\": true, \"vertices\": [\n";
    char line[160];
    for (int k = 0; k < kItems; ++k) {
        std::snprintf(line, sizeof line, "{\"x\": %.3f, \"y\": %.3f, \"in\": [%d, -1.5], \"out\": [1.25, %d]}%s\n",
                      (k * 7919 % 3840) + 0.25, (k * 104729 % 2160) + 0.5, k % 9 - 4, k % 5, k + 1 < kItems ? "," : "");
        text += line;
    }
    return text + "]}\n";
}

std::string controlsFileText() {
    std::string text = "{\"controls\": {\"Frost\": {\"keyframes\": [\n";
    for (int k = 0; k < kItems; ++k) {
        text += "{\"frame\": " + std::to_string(k) + ", \"value\": " + std::to_string(k % 101) +
                (k % 7 == 0 ? ", \"hold\": true}" : "}");
        text += k + 1 < kItems ? ",\n" : "\n";
    }
    return text + "]}}}\n";
}

double secondsOf(const std::function<void()> &run) {
    const auto start = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void strictAgainstLibrary(benchmark::State &state, const std::string &text) {
    double strict = 0.0, library = 0.0;
    for (auto _ : state) {
        strict += secondsOf([&] { benchmark::DoNotOptimize(vellora_render::parseStrictJson(text, "bench")); });
        library += secondsOf([&] { benchmark::DoNotOptimize(nlohmann::json::parse(text)); });
    }
    const double rounds = static_cast<double>(state.iterations());
    state.counters["strict_ms"] = 1000.0 * strict / rounds;
    state.counters["library_ms"] = 1000.0 * library / rounds;
    state.counters["strict/library"] = strict / library;
    state.counters["MB"] = static_cast<double>(text.size()) / 1e6;
}

void registerAll() {
    static const std::string mask = maskFileText(), controls = controlsFileText();
    benchmark::RegisterBenchmark("StrictJson/mask_file_1000000_vertices",
                                 [](benchmark::State &state) { strictAgainstLibrary(state, mask); })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("StrictJson/controls_file_1000000_keyframes",
                                 [](benchmark::State &state) { strictAgainstLibrary(state, controls); })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
}

// Registered while the program starts: the library's list of benchmarks is made on first use.
const bool kRegistered = (registerAll(), true);

}  // namespace

BENCHMARK_MAIN();
