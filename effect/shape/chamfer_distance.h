// Inside distance by the two-pass chamfer transform: 1 per straight step, sqrt 2 per diagonal step,
// measured to the nearest outside pixel, where everything beyond the raster counts as outside (a
// pixel on the raster's edge is at distance 1).
#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

#include "effect/shape/coverage_scan.h"

VELLORA_NAMESPACE_BEGIN

// distance: width x height values, row-major; inside pixels hold a starting value larger than any
// real distance, all others 0. Only pixels of `box` are visited (pixels outside it must be outside);
// returns the largest distance found, 0 when there is no inside pixel.
double chamferDistance(double *distance, long width, long height, const RasterBox &box);

// The same two passes shared by any number of threads, each calling takePart, which returns when no
// work is left to take. Every row of a wide box is cut into two halves: while one thread finishes a
// row's second half, another runs the next row's first half, so two threads pass the box in about
// half the time. Each distance is formed by the same operations from the same neighbours as in
// chamferDistance, so the raster comes out the same bit for bit, however many threads take part.
class ChamferPasses {
public:
    ChamferPasses(double *distance, long width, long height, const RasterBox &box);

    void takePart();
    // The largest distance; once every takePart has returned.
    double largest() const;

private:
    struct Unit;
    static constexpr unsigned char kLeadDone = 1;  // a second half's pixel next to the first half
    static constexpr unsigned char kDone = 2;

    Unit unitAt(size_t u) const;
    bool waitFor(size_t u, unsigned char level) const;
    bool waitForInputs(const Unit &unit) const;
    void mark(size_t u, unsigned char level);
    void runUnit(size_t u, double *cand, double &largest);

    double *d_;
    long width_, height_;
    RasterBox box_;
    long split_ = 0;  // the second half of the row (forward) starts here
    size_t units_ = 0;
    std::unique_ptr<std::atomic<unsigned char>[]> state_;
    std::atomic<size_t> next_{0};
    std::atomic<bool> abandoned_{false};  // a stopped render: no unit is taken or waited for
    mutable std::mutex largestMutex_;
    double largest_ = 0.0;
};

VELLORA_NAMESPACE_END
