// Exact non-zero area of one pixel row by a sweep down the row.
//
// The row's sides are kept in their left-to-right order at the sweep's height, with the winding
// number of each gap between them. The order changes only where two neighbours cross (found from
// the neighbours alone, lowest first from a heap) and at vertices inside the row; a pass-through
// vertex, where one side ends and the next begins running the same way, hands its place in the order
// on and costs nothing more. A side is a boundary of the non-zero region while exactly one of the
// gaps beside it has winding zero; each stretch of a side that stays a boundary goes into the row's
// accumulator as one straight piece, which is exact for any overlap or self-crossing.
//
// Cost of a row with k sides, I crossings between them inside the row and T vertices that are not
// pass-through: O((k + I) log k + T k) plus the columns the boundary pieces cover. Two straight sides
// cross at most once; a pair is swapped only when its order at the lower end of their common
// stretch disagrees, so rounding cannot make a pair swap back and forth.
//
// A tangled row can hold k^2 / 2 crossings, so the sweep has a budget: kSweepWorkPerSide units per
// side, but no more than one unit per kSweepColumnsPerWork columns of the row, plus
// kSweepWorkAllowance. A swap is one unit, walking the order again at a vertex one per eight sides. A
// row with more sides than the budget can pay for in swaps has its order changes counted first
// (order_changes.h, O(k log k)); when they alone exceed the budget, or when the sweep runs out of it,
// addRow gives up and the caller samples the row instead (sampled_row.h). A swap, with its heap
// work, costs about as much as sampling a dozen sides on one line (the RowPaths benchmark). A row
// with more sides than columns is not even counted (worthSweeping): it goes to sampling at once.
// Every row thus costs O(k log k) at most and a few microseconds per column of work that may be
// thrown away; rows with up to 4 crossings per side and one per 4 columns (and any row of up to
// about 45 sides) keep their exact areas.
#pragma once

#include <cstddef>
#include <vector>

#include "headless/raster/order_changes.h"
#include "headless/raster/polygon_edges.h"
#include "headless/raster/row_accumulator.h"

namespace headless {

constexpr std::size_t kSweepWorkPerSide = 4;
constexpr std::size_t kSweepColumnsPerWork = 4;
constexpr std::size_t kSweepWorkAllowance = 1024;
constexpr std::size_t kSweptSidesPerColumn = 1;

// Whether a row of `sides` sides over `columns` columns is worth trying to sweep: counting its order
// changes alone costs O(k log k), more than sampling it (sampled_row.h) once the sides outnumber the
// columns, as they do where thousands of long sides cross one another everywhere.
inline bool worthSweeping(std::size_t sides, long columns) {
    const std::size_t width = columns > 0 ? static_cast<std::size_t>(columns) : 0;
    return sides <= kSweptSidesPerColumn * width + kSweepWorkAllowance;
}

class CrossingSweep {
public:
    // Tests and benchmarks lift the budget to compare a sampled row with the exact one.
    explicit CrossingSweep(std::size_t workPerSide = kSweepWorkPerSide) : workPerSide_(workPerSide) {}

    // Adds the exact coverage of the row [top, bottom) to row. Returns false when the row needs more
    // work than its budget; row then holds part of the row and must be cleared. `columns` is the width
    // of the row's pixels, which caps the budget; 0 leaves it uncapped.
    bool addRow(const std::vector<const Edge *> &edges, double top, double bottom, RowAccumulator *row,
                long columns = 0);

private:
    // A side of the row; status is -1 while it opens a span of non-zero winding, +1 while it closes
    // one, 0 while it is no boundary; since is the height where its current stretch began.
    struct Slot {
        const Edge *edge;
        double slope;  // dx / dy, bounded so that it never meets an infinity
        double since;
        int status;
    };
    struct Crossing {
        double y;
        int left, right;
    };
    struct VertexEvent {
        double y;
        int slot;
        bool starts;
    };

    void startRow(const std::vector<const Edge *> &edges, double top, double bottom, RowAccumulator *row);
    bool sweep();
    void swapAt(std::size_t p, double y);
    void applyVertices(std::size_t first, std::size_t last, double y);
    void passOn(int ending, int starting, double y);
    void reorder(double y);
    void schedule(std::size_t p, double y);
    void scheduleAround(int slot, double y);
    void restatus(std::size_t p, double y);
    void endStretch(int slot, double y);
    bool before(int a, int b, double y) const;
    double lineX(int slot, double y) const;

    std::size_t workPerSide_;
    double top_ = 0.0, bottom_ = 0.0;
    RowAccumulator *row_ = nullptr;
    std::size_t work_ = 0, budget_ = 0;
    std::vector<Slot> slots_;
    std::vector<int> order_;        // slots left to right
    std::vector<int> position_;     // slot -> index in order_, -1 when not in the order
    std::vector<int> windingLeft_;  // winding number of the gap left of each index
    std::vector<Crossing> heap_;
    std::vector<VertexEvent> events_;
    OrderChanges orderChanges_;
    std::vector<int> ends_, starts_, endsLeft_, startsLeft_, touched_, reordered_;
    std::vector<std::size_t> insertAt_;
};

}  // namespace headless
