#include "headless/raster/sampled_row.h"

namespace headless {

void addSampledRow(const std::vector<const Edge *> &edges, double top, std::vector<LineCrossing> *crossings,
                   RowAccumulator *row) {
    const double band = 1.0 / kSampleLines;
    for (int line = 0; line < kSampleLines; ++line) {
        lineCrossings(edges, top + (line + 0.5) * band, crossings);
        // A stretch of the line stands for a rectangle of the band's height: opened at its left end,
        // closed at its right.
        forEachNonZeroSpan(crossings, [&](double from, double to) {
            row->addEdge(from, from, band, -1.0);
            row->addEdge(to, to, band, 1.0);
        });
    }
}

}  // namespace headless
