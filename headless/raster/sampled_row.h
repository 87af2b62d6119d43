// The coverage of one pixel row from horizontal lines through it, for rows whose sides cross each
// other too often for the exact sweep (crossing_sweep.h). Each line stands for a band of the row
// around it, 1 / lines high, and is exact along its length: the stretches of non-zero winding are
// found from the crossings' left-to-right order on the line, and each side that bounds a stretch
// there is taken as that band's boundary, as its straight piece across the whole band where the side
// spans the band and moves at most kSlantedColumns columns in it, else as an upright piece at the
// line. A boundary that stays straight and unmet through a band is therefore exact; only a band that
// holds a vertex or a crossing misjudges the area around it, by a share of the band's height.
//
// The work of a line is linear in the row's sides (CrossingOrder), so a row costs lines times its
// sides. sampleLines keeps that product under kSideLinesPerColumn per column of the row plus
// kSideLinesAllowance: kSampleLines lines for a row of a few hundred sides, fewer as the sides grow,
// down to one line (the pixel centres' row) when they outnumber the columns by far. The cost of a
// row then follows its pixels rather than its crossings, which can be the square of its sides. With
// all kSampleLines lines, rows of random self-crossing polygons come within 1/256 of their exact
// areas on average and within 1/64 at every pixel; with fewer lines the error grows about as the
// band's height.
#pragma once

#include <cstddef>
#include <vector>

#include "headless/raster/line_crossings.h"
#include "headless/raster/polygon_edges.h"
#include "headless/raster/row_accumulator.h"

namespace headless {

constexpr int kSampleLines = 64;
constexpr std::size_t kSideLinesPerColumn = 8;
constexpr std::size_t kSideLinesAllowance = 16384;
constexpr double kSlantedColumns = 16.0;

// How many lines a row of `sides` sides over `columns` columns is sampled on.
int sampleLines(std::size_t sides, long columns);

class SampledRow {
public:
    // Adds the sampled coverage of the row [top, top + 1) on `lines` lines to row; every crossing
    // lies within [lo, hi] (the clipped polygon's horizontal extent).
    void add(const std::vector<const Edge *> &edges, double top, int lines, double lo, double hi, RowAccumulator *row);

private:
    std::vector<LineCrossing> crossings_;
    CrossingOrder order_;
};

}  // namespace headless
