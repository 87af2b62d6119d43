// Coverage of an outline whose sides crowd the layer: a random polygon of a million corners over a
// UHD layer has about 300000 sides in every pixel row, 90 for every column. Every row-by-row way of
// walking the sides then costs a pass over all of them per row, and a pass that follows a pointer to
// each side spends most of its time waiting for memory; from a few sides per column on, that is most
// of the work. Here the sides live in one compact array
// instead, and each pass serves a tile of kCrowdedPassLines sample lines (one row or several), whose
// cells stay in the processor's cache while the sides stream past.
//
// Each line is sampled at kCrowdedCellsPerColumn points per column under the same non-zero rule as
// every other way: a side adds its direction to the first cell whose centre lies right of where it
// crosses the line, and a running sum along the line gives the winding number at each centre. A
// pixel's coverage is the share of its points, over all its lines, where the winding number is not
// zero. A row gets as many lines as sampleLines allows (sampled_row.h), rounded down to a power of two
// and at most kCrowdedRowLines; the rows of such outlines mostly get one. Cost: one pass over the
// active sides per tile, one addition per side per line, kCrowdedCellsPerColumn additions per column
// per line. Against exact areas a row is off by a few hundredths per pixel on average.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "headless/raster/polygon_edges.h"
#include "hostapi/effect_api.h"

namespace headless {

constexpr int kCrowdedCellsPerColumn = 8;
constexpr int kCrowdedRowLines = 4;
// Sample lines served by one pass over the sides. A larger tile saves passes, not deposits; on a
// million random corners over UHD, 16 lines (some 2 MB of cells) beat both 4 and 32.
constexpr int kCrowdedPassLines = 16;
// An outline is crowded when its sides cross the rows of the rectangle more than this many times per
// pixel on average, and more than kCrowdedSideRowsLeast times in all (below that the exact sampling
// of sampled_row.h costs little anyway).
constexpr double kCrowdedSidesPerPixel = 4.0;
constexpr double kCrowdedSideRowsLeast = 1048576.0;

// Whether the sides (sorted by their top) crowd the rectangle's rows.
bool crowdedOutline(const std::vector<Edge> &edges, const PF_Rect &rect);

class CrowdedRows {
public:
    // Calls sink(y, coverage) for every row of rect, top to bottom, with rect's width of values, as
    // exactAreaCoverage does.
    void cover(const std::vector<Edge> &edgesByTop, const PF_Rect &rect,
               const std::function<void(long y, const double *coverage)> &sink);

private:
    struct Side {
        double x0, y0, slope, y1;
        int dir;
    };
    void admit(const std::vector<Edge> &edgesByTop, long tileTop, double bottom);
    void deposit(long tileTop, long tileBottom, int lines, double lo);
    void emitRows(long tileTop, long tileBottom, int lines, const PF_Rect &rect,
                  const std::function<void(long y, const double *coverage)> &sink);

    std::vector<Side> active_;
    std::vector<std::int32_t> cells_;  // per line of the tile: the change of winding at each cell
    std::vector<std::uint32_t> covered_;
    std::vector<double> row_;
    std::size_t cellCount_ = 0;
    std::size_t next_ = 0;  // the first side by top not yet admitted
};

}  // namespace headless
