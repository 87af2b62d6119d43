// The coverage of one pixel row from kSampleLines horizontal lines through it, exact along each line
// and a band of 1 / kSampleLines of the row high around it: each pixel's value is off from its exact
// area by at most the share of its height that a sampled line misjudges. The exact crossing sweep
// falls back on this for rows whose sides cross each other too often (crossing_sweep.h); it costs
// kSampleLines sorts of the row's sides, whatever the crossings.
#pragma once

#include <vector>

#include "headless/raster/line_crossings.h"
#include "headless/raster/polygon_edges.h"
#include "headless/raster/row_accumulator.h"

namespace headless {

constexpr int kSampleLines = 16;

// Adds the sampled coverage of the row [top, top + 1) to row; crossings is scratch space.
void addSampledRow(const std::vector<const Edge *> &edges, double top, std::vector<LineCrossing> *crossings,
                   RowAccumulator *row);

}  // namespace headless
