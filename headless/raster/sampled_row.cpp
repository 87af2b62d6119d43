/*
 * Estimates a row's coverage band by band: the crossings on a band's middle line are sorted, cut
 * into non-zero stretches, and each stretch's two ends go to the accumulator with opposite signs.
 * The crossing list and sorter are reused between lines, so one SampledRow serves one thread at a
 * time.
 */
#include "headless/raster/sampled_row.h"

#include <algorithm>
#include <cmath>

namespace headless {

// For 100 columns the budget is 17184, so 268 sides still get 64 lines while 1000 sides get 17.
int sampleLines(std::size_t sides, long columns) {
    const std::size_t width = columns > 0 ? static_cast<std::size_t>(columns) : 0;
    const std::size_t affordable = kSideLinesPerColumn * width + kSideLinesAllowance;
    if (sides == 0 || affordable / sides >= std::size_t(kSampleLines)) return kSampleLines;
    return static_cast<int>(std::max<std::size_t>(1, affordable / sides));
}

namespace {

// One boundary of a stretch for the band [top, bottom); sign -1 where the stretch opens, +1 where it
// closes.
void addBoundary(const LineCrossing &c, double top, double bottom, double sign, RowAccumulator *row) {
    const Edge &e = *c.edge;
    // xAt clamps beyond an edge's ends, so the slanted piece is right only for an edge that spans
    // the band.
    if (e.y0 <= top && e.y1 >= bottom) {
        const double xTop = xAt(e, top), xBottom = xAt(e, bottom);
        if (std::fabs(xBottom - xTop) <= kSlantedColumns) {
            row->addEdge(xTop, xBottom, bottom - top, sign);
            return;
        }
    }
    row->addEdge(c.x, c.x, bottom - top, sign);
}

}  // namespace

void SampledRow::add(const std::vector<const Edge *> &edges, double top, int lines, double lo, double hi,
                     RowAccumulator *row) {
    const double band = 1.0 / lines;
    for (int line = 0; line < lines; ++line) {
        const double bandTop = top + line * band;
        // Ending the last band at exactly top + 1 keeps rounding in the band height from leaving a
        // sliver of the row out.
        const double bandBottom = line + 1 == lines ? top + 1.0 : top + (line + 1) * band;
        lineCrossings(edges, bandTop + 0.5 * band, &crossings_);
        order_.sort(&crossings_, lo, hi);
        forEachNonZeroSpan(crossings_, [&](const LineCrossing &open, const LineCrossing &close) {
            addBoundary(open, bandTop, bandBottom, -1.0, row);
            addBoundary(close, bandTop, bandBottom, 1.0, row);
        });
    }
}

}  // namespace headless
