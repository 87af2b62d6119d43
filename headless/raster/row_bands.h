// forRowBands: the host's own big per-pixel work (copies, fills, scan conversion) spread over the
// processors, as a compositing host spreads its callbacks; left on one thread, it would be counted
// against the module in every measurement of a frame. The rows are cut into contiguous bands, one
// per hardware thread, the caller taking the first; each band must touch only its own rows. Work
// under kBandWork bytes, one processor, or a thread that cannot be started runs on the caller
// alone. The first exception of the lowest band is rethrown once every band has ended.
#pragma once

#include <cstddef>
#include <exception>
#include <system_error>
#include <thread>
#include <vector>

namespace headless {

constexpr std::size_t kBandWork = std::size_t(1) << 21;

// How many bands `rows` rows of `bytes` bytes in all are worth on `processors` threads.
inline long bandCount(long rows, std::size_t bytes, unsigned processors) {
    if (rows < 2 || bytes < kBandWork || processors < 2) return 1;
    return rows < static_cast<long>(processors) ? rows : static_cast<long>(processors);
}

// body(first, end) for consecutive bands that together make [first, end).
template <typename Body>
void forRowBands(long first, long end, std::size_t bytes, const Body &body) {
    const long bands = bandCount(end - first, bytes, std::thread::hardware_concurrency());
    if (bands < 2) {
        body(first, end);
        return;
    }
    auto bandStart = [&](long b) { return first + (end - first) * b / bands; };
    std::vector<std::exception_ptr> errors(static_cast<std::size_t>(bands));
    auto run = [&](long b) {
        try {
            body(bandStart(b), bandStart(b + 1));
        } catch (...) {
            errors[static_cast<std::size_t>(b)] = std::current_exception();
        }
    };
    std::vector<std::thread> helpers;
    helpers.reserve(static_cast<std::size_t>(bands));
    long b = 1;
    try {
        for (; b < bands; ++b) helpers.emplace_back(run, b);
    } catch (const std::system_error &) {
        // No more threads: the caller runs the bands left after its own.
    }
    run(0);
    for (long rest = b; rest < bands; ++rest) run(rest);
    for (std::thread &t : helpers) t.join();
    for (const std::exception_ptr &error : errors)
        if (error) std::rethrow_exception(error);
}

}  // namespace headless
