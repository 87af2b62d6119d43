// The speed of a glass frame as ratios measured in one run, each between two things timed
// alternately (one of each per round, so that a machine shared with other work slows both alike):
//
//   frame / remap             a 3840 x 2160 8-bit frame through the host's EffectMain (Windows code
//                             paths, default controls, the bench pane, a new outline every frame so
//                             the mask is scan-converted and the field built) against libvips'
//                             bilinear mapim of the same 4-band 8-bit frame through a displacement
//                             map, on the same number of threads;
//   one core / two cores      that frame with every thread of the program pinned to one processor,
//                             against the same frame free on all of them;
//   16-bit / 8-bit            that frame at 16 bits against 8 bits;
//   cache hit / cold          a 1920 x 1080 8-bit frame whose field the module's cache holds (filed
//                             again by an untimed frame first if cold frames pushed it out),
//                             against one with a new outline;
//   winpaths / macpaths       the UHD 8-bit frame through the Windows code paths against the macOS
//                             ones.
//
// The host's world checks are off. Each pair reports its median times and the median of its
// per-round ratios, of wall-clock time (what the goals are about) and of processor time (all
// threads together; what a machine busy with other work does not distort); the program ends with a
// table of the ratios. VELLORA_BENCH_ROUNDS sets the
// rounds per pair (default 5).
#include <benchmark/benchmark.h>
#include <sched.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_pane.h"
#include "headless/host.h"
#ifdef VELLORA_BENCH_REMAP
#include "bench/bench_remap.h"
#endif

namespace {

using headless::Host;
using headless::RenderRequest;
using headless::World;

constexpr long kUhdWidth = 3840, kUhdHeight = 2160;
constexpr long kHdWidth = 1920, kHdHeight = 1080;

Host &hostFor(bool windowsPaths) {
    static Host win(VELLORA_MODULE_WINPATHS);
    static Host mac(VELLORA_MODULE_MACPATHS);
    static const bool started = win.start() == PF_Err_NONE && mac.start() == PF_Err_NONE;
    if (!started) throw std::runtime_error("a module refused setup");
    return windowsPaths ? win : mac;
}

// One layer's input and output worlds and a way to render a frame into them.
struct Layer {
    World input;
    World output;

    Layer(long width, long height, bool deep) : input(width, height, deep), output(width, height, deep) {
        input.fillPattern(7);
    }
};

// The layers the pairs use, each made on first use.
Layer &layer(long width, long height, bool deep) {
    if (width == kUhdWidth && height == kUhdHeight) {
        static Layer uhd8(kUhdWidth, kUhdHeight, false), uhd16(kUhdWidth, kUhdHeight, true);
        return deep ? uhd16 : uhd8;
    }
    if (width == kHdWidth && height == kHdHeight && !deep) {
        static Layer hd8(kHdWidth, kHdHeight, false);
        return hd8;
    }
    throw std::logic_error("no such layer");
}

// Processor time of every thread of the program so far (user and system).
double processorSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto toSeconds = [](const timeval &t) { return static_cast<double>(t.tv_sec) + t.tv_usec * 1e-6; };
    return toSeconds(usage.ru_utime) + toSeconds(usage.ru_stime);
}

struct Timing {
    double wall;       // seconds
    double processor;  // seconds of all threads together
};

Timing timed(const std::function<void()> &work) {
    const double cpu = processorSeconds();
    const auto start = std::chrono::steady_clock::now();
    work();
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return {wall, processorSeconds() - cpu};
}

// Renders one frame of the pane; a fresh outline makes it cold.
Timing renderFrame(bool windowsPaths, long width, long height, bool deep, double shift) {
    Host &host = hostFor(windowsPaths);
    Layer &l = layer(width, height, deep);
    RenderRequest request;
    request.masks = bench_pane::paneMask(width, height, shift);
    return timed([&] {
        if (host.render(request, l.input, l.output) != PF_Err_NONE) throw std::runtime_error("render failed");
    });
}

Timing coldFrame(bool windowsPaths, long width, long height, bool deep) {
    return renderFrame(windowsPaths, width, height, deep, bench_pane::freshShift());
}

// A frame whose field the Windows module's cache holds. Cold frames file their fields too and may
// have pushed this one out (the cache is first in, first out), so an untimed frame files it again
// first; a timed frame that still made a scratch matte was no hit, and stops the benchmark.
constexpr double kFiledShift = 0.5;

Timing cachedFrame(long width, long height) {
    renderFrame(true, width, height, false, kFiledShift);
    Host &host = hostFor(true);
    const long mattes = host.faults().count("new_world");
    const Timing t = renderFrame(true, width, height, false, kFiledShift);
    if (host.faults().count("new_world") != mattes) throw std::runtime_error("the cached frame built its field");
    return t;
}

// ---- pinning every thread of the program to one processor, and back ----

std::vector<pid_t> threadIds() {
    std::vector<pid_t> ids;
    if (DIR *dir = opendir("/proc/self/task")) {
        while (dirent *entry = readdir(dir))
            if (entry->d_name[0] != '.') ids.push_back(static_cast<pid_t>(std::atol(entry->d_name)));
        closedir(dir);
    }
    return ids;
}

void setAffinityOfAll(const cpu_set_t &set) {
    for (pid_t id : threadIds()) sched_setaffinity(id, sizeof set, &set);
}

// The processors the program may use, as it started.
const cpu_set_t &freeSet() {
    static const cpu_set_t set = [] {
        cpu_set_t s;
        CPU_ZERO(&s);
        sched_getaffinity(0, sizeof s, &s);
        return s;
    }();
    return set;
}

Timing pinnedToOne(const std::function<Timing()> &work) {
    cpu_set_t one;
    CPU_ZERO(&one);
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &freeSet())) {
            CPU_SET(cpu, &one);
            break;
        }
    setAffinityOfAll(one);
    const Timing t = work();
    setAffinityOfAll(freeSet());
    return t;
}

// ---- pairs ----

struct RatioRow {
    std::string name;
    std::string goal;
    double ratio;
    double aMs;
    double bMs;
    double cpuRatio;  // the same ratio of processor time, all threads together
};

std::vector<RatioRow> &table() {
    static std::vector<RatioRow> rows;
    return rows;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

int rounds() {
    const char *env = std::getenv("VELLORA_BENCH_ROUNDS");
    const int n = env ? std::atoi(env) : 0;
    return n > 0 ? n : 5;
}

// Times a then b once per round, after one untimed round of each (pool threads started, pages
// touched, a cached field filed).
void pairBench(benchmark::State &state, const RatioRow &row, const std::function<Timing()> &a,
               const std::function<Timing()> &b) {
    a();
    b();
    std::vector<double> as, bs, ratios, cpuRatios;
    for (auto _ : state) {
        const Timing ta = a();
        const Timing tb = b();
        state.SetIterationTime(ta.wall + tb.wall);
        as.push_back(ta.wall);
        bs.push_back(tb.wall);
        ratios.push_back(ta.wall / tb.wall);
        cpuRatios.push_back(ta.processor / tb.processor);
    }
    RatioRow done = row;
    done.ratio = median(ratios);
    done.aMs = 1000 * median(as);
    done.bMs = 1000 * median(bs);
    done.cpuRatio = median(cpuRatios);
    state.counters["a_ms"] = done.aMs;
    state.counters["b_ms"] = done.bMs;
    state.counters["ratio"] = done.ratio;
    state.counters["cpu_ratio"] = done.cpuRatio;
    table().push_back(done);
}

void addPair(const char *name, const char *goal, std::function<Timing()> a, std::function<Timing()> b) {
    const RatioRow row{name, goal, 0, 0, 0, 0};
    benchmark::RegisterBenchmark((std::string("Ratio/") + name).c_str(),
                                 [row, a, b](benchmark::State &state) { pairBench(state, row, a, b); })
        ->Iterations(rounds())
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
}

void registerPairs() {
#ifdef VELLORA_BENCH_REMAP
    addPair("frame / remap", "<= 2.0", [] { return coldFrame(true, kUhdWidth, kUhdHeight, false); },
            [] { return timed([] { bench_remap::remap(layer(kUhdWidth, kUhdHeight, false).input); }); });
#endif
    addPair("one core / two cores", ">= 1.8",
            [] { return pinnedToOne([] { return coldFrame(true, kUhdWidth, kUhdHeight, false); }); },
            [] { return coldFrame(true, kUhdWidth, kUhdHeight, false); });
    addPair("16-bit / 8-bit", "<= 1.3", [] { return coldFrame(true, kUhdWidth, kUhdHeight, true); },
            [] { return coldFrame(true, kUhdWidth, kUhdHeight, false); });
    addPair("cache hit / cold", "<= 0.6", [] { return cachedFrame(kHdWidth, kHdHeight); },
            [] { return coldFrame(true, kHdWidth, kHdHeight, false); });
    addPair("winpaths / macpaths", "", [] { return coldFrame(true, kUhdWidth, kUhdHeight, false); },
            [] { return coldFrame(false, kUhdWidth, kUhdHeight, false); });
}

void printTable() {
    std::printf("\n%-24s %8s %8s %12s %12s %10s\n", "ratio", "value", "goal", "a (ms)", "b (ms)", "cpu ratio");
    for (const RatioRow &row : table())
        std::printf("%-24s %8.2f %8s %12.1f %12.1f %10.2f\n", row.name.c_str(), row.ratio, row.goal.c_str(), row.aMs,
                    row.bMs, row.cpuRatio);
#ifndef VELLORA_BENCH_REMAP
    std::printf("%-24s %8s   (libvips was not found when this benchmark was built)\n", "frame / remap", "-");
#endif
    std::printf("value: median of the rounds' ratios of wall-clock time; cpu ratio: the same of processor\n"
                "time, all threads together (a shared machine slows the wall clock, not the work done)\n");
    std::printf("threads: %u hardware threads\n", std::thread::hardware_concurrency());
}

}  // namespace

int main(int argc, char **argv) {
    headless::setWorldChecks(false);  // time the module, not the host's own checks
#ifdef VELLORA_BENCH_REMAP
    if (!bench_remap::start(argv[0], std::thread::hardware_concurrency())) return 1;
#endif
    registerPairs();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    printTable();
    return 0;
}
