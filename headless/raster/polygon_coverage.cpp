/*
 * Turns a polygon into rows of coverage and passes them to the sink. The area form first decides
 * whether the whole outline is crowded; if not, each row is swept exactly where that pays and
 * sampled on lines otherwise. The draft form takes the crossings at the height of the pixel
 * centres, sorts them and fills the columns between the ends of every non-zero stretch. Both forms
 * walk the rows downwards, as the edge table requires.
 */
#include "headless/raster/polygon_coverage.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>
#include <vector>

#include "headless/raster/crossing_sweep.h"
#include "headless/raster/crowded_rows.h"
#include "headless/raster/line_crossings.h"
#include "headless/raster/polygon_edges.h"
#include "headless/raster/row_accumulator.h"
#include "headless/raster/sampled_row.h"

namespace headless {

namespace {

// Inverted rectangles count as empty too, so a negative width never reaches the buffer sizes.
bool emptyRect(const PF_Rect &rect) { return rect.right <= rect.left || rect.bottom <= rect.top; }

}  // namespace

void exactAreaCoverage(const OutlinePolygon &polygon, const PF_Rect &rect, const CoverageRowSink &sink) {
    if (emptyRect(rect)) return;
    std::vector<Edge> sides = edgesByTop(polygon);
    // This has to come before the sides are moved into the table.
    if (crowdedOutline(sides, rect)) {
        CrowdedRows().cover(sides, rect, sink);
        return;
    }
    ActiveEdgeTable table(std::move(sides));
    const long columns = rect.right - rect.left;
    RowAccumulator accumulator(rect.left, rect.right);
    CrossingSweep sweep;
    SampledRow sampled;
    std::vector<double> row(static_cast<std::size_t>(columns));
    for (long y = rect.top; y < rect.bottom; ++y) {
        const double top = double(y), bottom = double(y) + 1.0;
        const std::vector<const Edge *> &edges = table.edgesOverlapping(top, bottom);
        accumulator.clear();
        if (!edges.empty() && !(worthSweeping(edges.size(), columns) && sweep.addRow(edges, top, bottom, &accumulator, columns))) {
            // A sweep that returns false may have added part of the row, which would otherwise be
            // counted along with the samples.
            accumulator.clear();
            sampled.add(edges, top, sampleLines(edges.size(), columns), double(rect.left) - 1.0, double(rect.right) + 1.0,
                        &accumulator);
        }
        accumulator.coverage(row.data());
        // The same buffer is refilled for the next row, so a sink must copy whatever it keeps.
        sink(y, row.data());
    }
}

void pixelCentreCoverage(const OutlinePolygon &polygon, const PF_Rect &rect, const CoverageRowSink &sink) {
    if (emptyRect(rect)) return;
    ActiveEdgeTable table(edgesByTop(polygon));
    std::vector<double> row(static_cast<std::size_t>(rect.right - rect.left));
    std::vector<LineCrossing> crossings;
    CrossingOrder order;
    for (long y = rect.top; y < rect.bottom; ++y) {
        std::fill(row.begin(), row.end(), 0.0);
        lineCrossings(table.edgesOverlapping(double(y), double(y) + 1.0), double(y) + 0.5, &crossings);
        order.sort(&crossings, double(rect.left) - 1.0, double(rect.right) + 1.0);
        forEachNonZeroSpan(crossings, [&](const LineCrossing &open, const LineCrossing &close) {
            // Centres x + 0.5 in [open.x, close.x).
            const double first = std::max(double(rect.left), std::ceil(open.x - 0.5));
            const double end = std::min(double(rect.right), std::ceil(close.x - 0.5));
            // A stretch from 2.5 to 4.5 gives first 2 and end 4, filling columns 2 and 3. Clamping
            // keeps the index inside the row, and a stretch wholly outside the rectangle fills
            // nothing.
            for (double x = first; x < end; x += 1.0) row[static_cast<std::size_t>(x - rect.left)] = 1.0;
        });
        sink(y, row.data());
    }
}

}  // namespace headless
