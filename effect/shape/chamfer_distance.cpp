#include "effect/shape/chamfer_distance.h"

#include <algorithm>
#include <cstddef>
#include <thread>

#include "effect/parallel/loop_interrupt.h"

VELLORA_NAMESPACE_BEGIN

// Each pass takes a pixel's distance as the smallest of its own value and its neighbours' plus a
// step. Within a row the neighbours in the row already passed (up or down) are final, so their
// candidates are formed for the whole row first, with no dependence between pixels (vector lanes);
// only the neighbour within the row (left, or right going back) chains from pixel to pixel and is
// taken in a second sweep. The smallest of the same candidates is the same whatever order they are
// compared in, so the distances equal those of the pixel-by-pixel passes.

namespace {

constexpr double kStraightStep = 1.0;
constexpr double kDiagonalStep = 1.4142135623730951;

inline double smaller(double d, double candidate) { return candidate < d ? candidate : d; }

struct Raster {
    double *d;
    long width;
    long height;

    double *row(long y) const { return d + static_cast<ptrdiff_t>(y) * width; }
};

// The candidate of pixel x from its own start value and the row passed before (from).
inline double fromRowBefore(double start, const double *from, long x, long width) {
    double d = smaller(start, from[x] + kStraightStep);
    if (x > 0) d = smaller(d, from[x - 1] + kDiagonalStep);
    if (x < width - 1) d = smaller(d, from[x + 1] + kDiagonalStep);
    return d;
}

// Candidates of the pixels x0..x1 of `at` into cand (indexed from x0). The start is the pixel's
// value, or 1 on the raster's border when startOnBorder is set (the forward pass); `from` is the row
// passed before, or null when there is none. The two end columns of the raster are taken apart so
// that the loop over the others has no branch.
void candidatesFromRow(const Raster &r, const double *at, const double *from, long x0, long x1, bool startOnBorder,
                       bool edgeRow, double *cand) {
    const bool allBorder = startOnBorder && edgeRow;
    auto start = [&](long x) { return startOnBorder && (allBorder || x == 0 || x == r.width - 1) ? 1.0 : at[x]; };
    const long first = std::max(x0, 1L), last = std::min(x1, r.width - 2);
    for (long x = x0; x <= x1 && x < first; ++x) cand[x - x0] = from ? fromRowBefore(start(x), from, x, r.width) : start(x);
    if (from != nullptr && !allBorder) {
        for (long x = first; x <= last; ++x) {
            double d = smaller(at[x], from[x] + kStraightStep);
            d = smaller(d, from[x - 1] + kDiagonalStep);
            cand[x - x0] = smaller(d, from[x + 1] + kDiagonalStep);
        }
    } else {
        for (long x = first; x <= last; ++x) cand[x - x0] = from ? fromRowBefore(start(x), from, x, r.width) : start(x);
    }
    for (long x = std::max(last + 1, first); x <= x1; ++x)
        cand[x - x0] = from ? fromRowBefore(start(x), from, x, r.width) : start(x);
}

void forwardRow(const Raster &r, long y, long x0, long x1, double *cand) {
    double *at = r.row(y);
    const double *up = y > 0 ? r.row(y - 1) : nullptr;
    candidatesFromRow(r, at, up, x0, x1, true, y == 0 || y == r.height - 1, cand);
    long x = x0;
    if (x == 0) {
        if (at[0] > 0) at[0] = cand[0];
        ++x;
    }
    double left = at[x - 1];
    for (; x <= x1; ++x) {
        const double d = at[x] > 0 ? smaller(cand[x - x0], left + kStraightStep) : at[x];
        at[x] = d;
        left = d;
    }
}

double backwardRow(const Raster &r, long y, long x0, long x1, double *cand) {
    double *at = r.row(y);
    const double *down = y < r.height - 1 ? r.row(y + 1) : nullptr;
    candidatesFromRow(r, at, down, x0, x1, false, false, cand);
    double largest = 0.0;
    long x = x1;
    if (x == r.width - 1) {
        if (at[x] > 0) {
            at[x] = cand[x - x0];
            largest = at[x];
        }
        --x;
    }
    double right = x + 1 < r.width ? at[x + 1] : 0.0;
    for (; x >= x0; --x) {
        const bool inside = at[x] > 0;
        const double d = inside ? smaller(cand[x - x0], right + kStraightStep) : at[x];
        at[x] = d;
        right = d;
        if (inside && d > largest) largest = d;
    }
    return largest;
}

}  // namespace

// The units, in the order they are taken: each pass's rows in its order, each row's half where its
// chain starts (first) before the other (second). A unit waits only for units taken before it, so
// threads taking them in turn can never wait on each other in a ring, and one thread alone runs
// them in the order of the plain passes.
struct ChamferPasses::Unit {
    bool backward;
    bool second;
    long y;
    long step;  // rows of its pass before this one
};

ChamferPasses::ChamferPasses(double *distance, long width, long height, const RasterBox &box)
    : d_(distance), width_(width), height_(height), box_(box) {
    if (box.empty()) return;
    // Halves narrower than this would cost more in hand-overs between threads than they share.
    constexpr long kSplitWidth = 512;
    split_ = box.width() >= kSplitWidth ? box.x0 + box.width() / 2 : box.x1 + 1;
    units_ = 4 * static_cast<size_t>(box.height());
    state_.reset(new std::atomic<unsigned char>[units_]());
}

ChamferPasses::Unit ChamferPasses::unitAt(size_t u) const {
    const size_t perPass = units_ / 2;
    const bool backward = u >= perPass;
    const long step = static_cast<long>((u % perPass) / 2);
    return Unit{backward, u % 2 == 1, backward ? box_.y1 - step : box_.y0 + step, step};
}

// False when the passes were abandoned while waiting: the unit waited for will never be done.
bool ChamferPasses::waitFor(size_t u, unsigned char level) const {
    for (unsigned spins = 0; state_[u].load(std::memory_order_acquire) < level; ++spins) {
        if (abandoned_.load(std::memory_order_relaxed)) return false;
        if (spins >= 64) std::this_thread::yield();
    }
    return true;
}

void ChamferPasses::mark(size_t u, unsigned char level) { state_[u].store(level, std::memory_order_release); }

// First halves need the row passed before whole (its first half, and the pixel of its second half
// next to them); second halves need their own row's first half and the row passed before. The
// backward pass starts once the forward pass has ended.
bool ChamferPasses::waitForInputs(const Unit &unit) const {
    const size_t passStart = unit.backward ? units_ / 2 : 0;
    const size_t rowStart = passStart + 2 * static_cast<size_t>(unit.step);
    if (unit.second) return waitFor(rowStart, kDone) && (unit.step == 0 || waitFor(rowStart - 1, kDone));
    if (unit.step > 0) return waitFor(rowStart - 2, kDone) && waitFor(rowStart - 1, kLeadDone);
    return !unit.backward || waitFor(passStart - 1, kDone);
}

void ChamferPasses::runUnit(size_t u, double *cand, double &largest) {
    const Unit unit = unitAt(u);
    if (!waitForInputs(unit)) return;
    const Raster r{d_, width_, height_};
    // Forward: the left half [x0, split) first, then the right one from its pixel at split. Backward:
    // the right half first, then the left one from its pixel at split - 1.
    long from, to, lead;
    if (unit.backward == unit.second) {
        from = box_.x0, to = split_ - 1, lead = unit.backward ? to : -1;
    } else {
        from = split_, to = box_.x1, lead = unit.backward ? -1 : from;
    }
    if (from > to) {
        mark(u, kDone);
        return;
    }
    auto pass = [&](long x0, long x1) {
        if (x0 > x1) return;
        if (unit.backward) {
            largest = std::max(largest, backwardRow(r, unit.y, x0, x1, cand));
        } else {
            forwardRow(r, unit.y, x0, x1, cand);
        }
    };
    if (!unit.second) {
        pass(from, to);
    } else {
        // The pixel next to the first half goes first: the next row's first half waits for it alone.
        pass(lead, lead);
        mark(u, kLeadDone);
        pass(unit.backward ? from : lead + 1, unit.backward ? lead - 1 : to);
    }
    mark(u, kDone);
}

// On the render's own thread the host is asked between bands of units; when it says stop, the
// passes are abandoned, and threads waiting for a unit no one will run give up.
void ChamferPasses::takePart() {
    if (units_ == 0) return;
    // Allocated before any unit is taken, so a failure leaves every unit to the other threads.
    std::vector<double> cand(static_cast<size_t>(box_.width()));
    VelloraInterrupt *interrupt = velloraRenderInterrupt();
    const size_t band = static_cast<size_t>(velloraCheckBand(box_.width()));
    size_t nextCheck = 0;
    double largest = 0.0;
    try {
        for (size_t u = next_.fetch_add(1); u < units_ && !abandoned_.load(std::memory_order_relaxed);
             u = next_.fetch_add(1)) {
            if (interrupt != nullptr && u >= nextCheck) {
                interrupt->check(static_cast<double>(u) / static_cast<double>(units_));
                nextCheck = u + band;
            }
            runUnit(u, cand.data(), largest);
        }
    } catch (...) {
        abandoned_.store(true, std::memory_order_relaxed);
        throw;
    }
    std::lock_guard<std::mutex> lock(largestMutex_);
    largest_ = std::max(largest_, largest);
}

double ChamferPasses::largest() const {
    std::lock_guard<std::mutex> lock(largestMutex_);
    return largest_;
}

double chamferDistance(double *distance, long width, long height, const RasterBox &box) {
    ChamferPasses passes(distance, width, height, box);
    passes.takePart();
    return passes.largest();
}

VELLORA_NAMESPACE_END
