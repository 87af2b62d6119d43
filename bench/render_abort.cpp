// How a UHD frame with Frost 100 answers the host's wish to stop, for both modules in one program.
//
//   checks_cost  - frames rendered in pairs, one with the host's abort and progress slots served
//                  (the effect asks between stages and bands of rows), one with both slots null (it
//                  never asks); counter checks_cost_pct is the first's extra time over the second's
//                  in percent, summed over all pairs, and checks_cost_median_pct that of the
//                  median pair (goal: at most 1); checks_cpu_pct the same in the process's
//                  processor time, which a busy machine disturbs less.
//   stop_latency - the host starts saying "stop" at 5 %, 15 %, ... 95 % of the frame's time (a
//                  thread sets the user's stop flag; the host's abort and progress read it) and the
//                  time from then until the render command returns is taken. Each stop is judged
//                  against a whole frame rendered just before it. Counters: the mean frame's time,
//                  the worst latency, latency_over_bound (the worst latency over its frame's bound
//                  max(5 % of the frame, 20 ms); goal: at most 1), and the longest wait between two
//                  questions in a whole frame with the progress report it ended at (thousandths of
//                  the frame: 0-100 the shape, 100-500 the frost, 500-550 the tables, then the rows).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <ctime>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

#include "bench/bench_pane.h"
#include "headless/host.h"

namespace {

using Clock = std::chrono::steady_clock;
using headless::Host;
using headless::RenderRequest;
using headless::World;

constexpr int kFrost = 10;
constexpr A_long kWidth = 3840, kHeight = 2160;

Host &hostFor(int module) {
    static Host win(VELLORA_MODULE_WINPATHS);
    static Host mac(VELLORA_MODULE_MACPATHS);
    static const bool started = win.start() == PF_Err_NONE && mac.start() == PF_Err_NONE;
    if (!started) throw std::runtime_error("a module refused setup");
    return module == 0 ? win : mac;
}

// One outline for every frame: the Windows module's cache cannot hold a UHD field of this pane
// (over its 64 MiB), so both modules build the field every frame.
RenderRequest frostRequest(bool stoppable) {
    RenderRequest request;
    request.masks = bench_pane::paneMask(kWidth, kHeight, 0.5);
    request.overrides.setSlider(kFrost, 100);
    request.offerAbort = request.offerProgress = stoppable;
    return request;
}

double processSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

// Wall seconds and processor seconds of one render.
struct Spent {
    double wall = 0, cpu = 0;
    Spent &operator+=(const Spent &more) {
        wall += more.wall;
        cpu += more.cpu;
        return *this;
    }
};

Spent spentOn(Host &host, const RenderRequest &request, World &input, World &output) {
    const Clock::time_point start = Clock::now();
    const double cpu = processSeconds();
    if (host.render(request, input, output) != PF_Err_NONE) throw std::runtime_error("render failed");
    return Spent{std::chrono::duration<double>(Clock::now() - start).count(), processSeconds() - cpu};
}

double secondsOf(Host &host, const RenderRequest &request, World &input, World &output) {
    return spentOn(host, request, input, output).wall;
}

void checksCost(benchmark::State &state) {
    Host &host = hostFor(static_cast<int>(state.range(0)));
    World input(kWidth, kHeight, false), output(kWidth, kHeight, false);
    input.fillPattern(7);
    const RenderRequest asked = frostRequest(true), unasked = frostRequest(false);
    secondsOf(host, asked, input, output);  // pool threads started, pages touched
    Spent withChecks, without;
    std::vector<double> pairRatios;
    bool askedFirst = true;
    for (auto _ : state) {
        // Alternating the order keeps a warming or cooling machine from favouring one side.
        Spent one, other;
        if (askedFirst) {
            one = spentOn(host, asked, input, output);
            other = spentOn(host, unasked, input, output);
        } else {
            other = spentOn(host, unasked, input, output);
            one = spentOn(host, asked, input, output);
        }
        withChecks += one;
        without += other;
        pairRatios.push_back(one.wall / other.wall);
        askedFirst = !askedFirst;
    }
    // The median pair: a burst of load from elsewhere spoils a pair or two, not the figure.
    std::nth_element(pairRatios.begin(), pairRatios.begin() + pairRatios.size() / 2, pairRatios.end());
    state.counters["checks_cost_pct"] = 100.0 * (withChecks.wall - without.wall) / without.wall;
    state.counters["checks_cost_median_pct"] = 100.0 * (pairRatios[pairRatios.size() / 2] - 1.0);
    state.counters["checks_cpu_pct"] = 100.0 * (withChecks.cpu - without.cpu) / without.cpu;
    state.counters["frame_ms"] = 1000.0 * without.wall / static_cast<double>(state.iterations());
}

// Renders with the stop flag raised `after` seconds into the frame; the seconds from then until
// the render command returned, or a negative number when the frame ended first.
double stopLatency(Host &host, World &input, World &output, double after) {
    std::atomic<bool> stop{false};
    RenderRequest request = frostRequest(true);
    request.stop = &stop;
    const Clock::time_point start = Clock::now();
    const Clock::time_point deadline = start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(after));
    // Timed from the moment the flag is up: a busy machine may wake the stopper late.
    Clock::time_point raised;
    std::thread stopper([&] {
        std::this_thread::sleep_until(deadline);
        raised = Clock::now();
        stop = true;
    });
    const PF_Err err = host.render(request, input, output);
    const Clock::time_point ended = Clock::now();
    stopper.join();
    if (err == PF_Err_NONE) return -1;
    if (err != PF_Interrupt_CANCEL) throw std::runtime_error("stopped with another code");
    return std::chrono::duration<double>(ended - raised).count();
}

// The longest wait between two questions to the host in one whole frame, and the span of the frame
// (thousandths, as reported) where it ended: the stop latency can be no shorter.
struct Gap {
    double seconds = 0;
    A_long at = 0;
    long questions = 0;  // progress calls in the frame
};

Gap longestGap(Host &host, World &input, World &output) {
    RenderRequest request = frostRequest(true);
    Clock::time_point last = Clock::now();
    Gap gap;
    request.onProgress = [&](A_long current, A_long) {
        const Clock::time_point now = Clock::now();
        const double seconds = std::chrono::duration<double>(now - last).count();
        ++gap.questions;
        if (seconds > gap.seconds) gap = Gap{seconds, current, gap.questions};
        last = now;
    };
    if (host.render(request, input, output) != PF_Err_NONE) throw std::runtime_error("render failed");
    const double tail = std::chrono::duration<double>(Clock::now() - last).count();
    if (tail > gap.seconds) gap = Gap{tail, 1000, gap.questions};
    return gap;
}

// Each stop is judged against a whole frame rendered just before it, so a machine whose load
// changes during the run moves the bound with the latency.
void stopLatencyBench(benchmark::State &state) {
    Host &host = hostFor(static_cast<int>(state.range(0)));
    World input(kWidth, kHeight, false), output(kWidth, kHeight, false);
    input.fillPattern(7);
    secondsOf(host, frostRequest(true), input, output);  // pool threads started, pages touched
    double worstOverBound = 0, worst = 0, frameSum = 0;
    long unstopped = 0, trials = 0, questions = 0;
    Gap widest;
    for (auto _ : state) {
        for (int tenth = 0; tenth < 10; ++tenth) {
            const double frame = secondsOf(host, frostRequest(true), input, output);
            const double latency = stopLatency(host, input, output, frame * (0.05 + 0.1 * tenth));
            if (latency < 0) ++unstopped;
            worst = std::max(worst, latency);
            worstOverBound = std::max(worstOverBound, latency / std::max(0.05 * frame, 0.020));
            frameSum += frame;
            ++trials;
        }
        const Gap gap = longestGap(host, input, output);
        if (gap.seconds > widest.seconds) widest = gap;
        questions = gap.questions;
    }
    const double frame = frameSum / static_cast<double>(trials);
    state.counters["frame_ms"] = 1000.0 * frame;
    state.counters["worst_latency_ms"] = 1000.0 * worst;
    state.counters["latency_over_bound"] = worstOverBound;
    state.counters["frames_not_stopped"] = static_cast<double>(unstopped);
    state.counters["longest_gap_ms"] = 1000.0 * widest.seconds;
    state.counters["longest_gap_ends_at"] = static_cast<double>(widest.at);
    state.counters["questions_per_frame"] = static_cast<double>(questions);
}

void moduleArgs(benchmark::internal::Benchmark *b) {
    b->ArgName("macpaths")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
}

BENCHMARK(checksCost)->Apply(moduleArgs)->Iterations(15);
BENCHMARK(stopLatencyBench)->Apply(moduleArgs)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
