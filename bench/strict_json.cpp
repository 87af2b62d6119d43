// Reading the JSON files the renderer takes, on the same text in the same run, each round timed
// in turn: a mask file of 1000000 vertices (about 67 MB) and a controls file of 1000000 keyframes of
// one slider (about 34 MB), each read whole (strict parse, checks, the mask or the keys), against
//   library: nlohmann's parser building its value of the same text, without the strict rules, the
//            outside reference;
//   events:  the same parser's event pass over the text with a handler that keeps nothing, and
//   reader_events: the same of RapidJSON's reader, going as the renderer's reading does
//            (strict_json_builder.h): the least any reading through either can cost;
// and for the mask file, against reading it as nlohmann's whole value walked afterwards (values),
// the way it was read before its vertices were taken as records.
// Reading must be linear and well under a second; the counters give each time, the ratios and the
// text's size, in processor time of the reading thread. first_ms is the benchmark's first read,
// which is the first in its process when the benchmark runs alone (--benchmark_filter=mask or
// =controls), whose memory is all fresh from the system. The library's value is freed outside the
// timing.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include <time.h>

#include <nlohmann/json.hpp>
#include <rapidjson/reader.h>

#include "headless/host.h"
#include "renderer/cli/controls_file.h"
#include "renderer/cli/frame_rate.h"
#include "renderer/cli/masks/mask_file.h"
#include "renderer/cli/strict_json_builder.h"

namespace {

constexpr long kItems = 1000000;

// Arithmetic in long: the vertex coordinates' products pass the range of int.
std::string maskFileText() {
    std::string text = "{\"closed\": true, \"vertices\": [\n";
    char line[160];
    for (long k = 0; k < kItems; ++k) {
        std::snprintf(line, sizeof line, "{\"x\": %.3f, \"y\": %.3f, \"in\": [%ld, -1.5], \"out\": [1.25, %ld]}%s\n",
                      (k * 7919 % 3840) + 0.25, (k * 104729 % 2160) + 0.5, k % 9 - 4, k % 5, k + 1 < kItems ? "," : "");
        text += line;
    }
    return text + "]}\n";
}

std::string controlsFileText() {
    std::string text = "{\"controls\": {\"Frost\": {\"keyframes\": [\n";
    for (long k = 0; k < kItems; ++k) {
        text += "{\"frame\": " + std::to_string(k) + ", \"value\": " + std::to_string(k % 101) +
                (k % 7 == 0 ? ", \"hold\": true}" : "}");
        text += k + 1 < kItems ? ",\n" : "\n";
    }
    return text + "]}}}\n";
}

// Takes every event and keeps nothing.
struct NoHandler : nlohmann::json_sax<nlohmann::json> {
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t &) override { return true; }
    bool string(string_t &) override { return true; }
    bool binary(binary_t &) override { return true; }
    bool start_object(std::size_t) override { return true; }
    bool end_object() override { return true; }
    bool start_array(std::size_t) override { return true; }
    bool end_array() override { return true; }
    bool key(string_t &) override { return true; }
    bool parse_error(std::size_t, const std::string &, const nlohmann::detail::exception &) override { return false; }
};

// The same for RapidJSON's reader.
struct NoReaderHandler : rapidjson::BaseReaderHandler<rapidjson::UTF8<>, NoReaderHandler> {
    bool Default() { return true; }
};

bool readerEvents(const std::string &text) {
    rapidjson::Reader reader;
    rapidjson::StringStream stream(text.c_str());
    NoReaderHandler handler;
    return !reader.Parse<vellora_render::kStrictReaderFlags>(stream, handler).IsError();
}

// The thread's processor time: the machine is shared, and waiting for a core is no part of reading.
double secondsOf(const std::function<void()> &run) {
    const auto now = [] {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
    };
    const double start = now();
    run();
    return now() - start;
}

// `first`: the file's first read in the process, kept across the benchmark's repetitions.
void readAgainstLibrary(benchmark::State &state, const std::string &text, double *first, const std::function<void()> &read,
                        const std::function<void()> &asValues = nullptr) {
    double reader = 0.0, library = 0.0, events = 0.0, readerEvents = 0.0, values = 0.0;
    for (auto _ : state) {
        const double once = secondsOf(read);
        if (*first == 0.0) *first = once;
        reader += once;
        if (asValues) values += secondsOf(asValues);
        nlohmann::json value;
        library += secondsOf([&] { value = nlohmann::json::parse(text); });
        value = nullptr;
        events += secondsOf([&] {
            NoHandler handler;
            benchmark::DoNotOptimize(nlohmann::json::sax_parse(text, &handler));
        });
        readerEvents += secondsOf([&] { benchmark::DoNotOptimize(::readerEvents(text)); });
    }
    const double rounds = static_cast<double>(state.iterations());
    state.counters["read_ms"] = 1000.0 * reader / rounds;
    state.counters["library_ms"] = 1000.0 * library / rounds;
    state.counters["events_ms"] = 1000.0 * events / rounds;
    state.counters["reader_events_ms"] = 1000.0 * readerEvents / rounds;
    state.counters["first_ms"] = 1000.0 * *first;
    state.counters["reader_events/events"] = readerEvents / events;
    state.counters["first/library"] = *first / (library / rounds);
    state.counters["read/library"] = reader / library;
    state.counters["read/events"] = reader / events;
    state.counters["MB"] = static_cast<double>(text.size()) / 1e6;
    if (asValues) {
        state.counters["values_ms"] = 1000.0 * values / rounds;
        state.counters["values/read"] = values / reader;
    }
}

void registerAll() {
    static const std::string mask = maskFileText(), controls = controlsFileText();
    benchmark::RegisterBenchmark("StrictJson/mask_file_1000000_vertices", [](benchmark::State &state) {
        static double first = 0.0;
        readAgainstLibrary(
            state, mask, &first, [] { benchmark::DoNotOptimize(vellora_render::parseMaskJson(mask, "bench").keyframeCount()); },
            [] {
                const vellora_render::JsonRecordArrays none;
                benchmark::DoNotOptimize(
                    vellora_render::maskFromJson(vellora_render::parseStrictJson(mask, "bench"), none, "bench")
                        .keyframeCount());
            });
    })->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("StrictJson/controls_file_1000000_keyframes", [](benchmark::State &state) {
        static headless::Host host(VELLORA_MODULE_WINPATHS);
        static const PF_Err started = host.start();
        if (started != PF_Err_NONE) {
            state.SkipWithError("the module did not start");
            return;
        }
        const vellora_render::ShotContext context{host.controls(), 0, vellora_render::parseFrameRate("24")};
        static double first = 0.0;
        readAgainstLibrary(state, controls, &first, [&] {
            benchmark::DoNotOptimize(vellora_render::parseControlsJson(controls, "bench", context).controls);
        });
    })->Unit(benchmark::kMillisecond)->UseRealTime();
}

// Registered while the program starts: the library's list of benchmarks is made on first use.
const bool kRegistered = (registerAll(), true);

}  // namespace

BENCHMARK_MAIN();
