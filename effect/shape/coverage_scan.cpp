/*
 * Merges the row scans into raster-wide counts and boxes, then sums coverage-weighted coordinates
 * over the solid pixels. The moments need the merged scan first, since its solid box picks the
 * rows and each row's span the columns.
 */
#include "effect/shape/coverage_scan.h"

#include <algorithm>

VELLORA_NAMESPACE_BEGIN

void RasterBox::addRun(long first, long last, long y) {
    // The first run must replace the default corners: a min against x0 = 0 would stretch a box
    // starting at 5 back to 0.
    if (empty()) {
        x0 = first;
        x1 = last;
        y0 = y1 = y;
        return;
    }
    x0 = std::min(x0, first);
    x1 = std::max(x1, last);
    y0 = std::min(y0, y);
    y1 = std::max(y1, y);
}

FirstMoments firstMoments(const CoverageScan &scan, const VelloraMaskField &field) {
    FirstMoments m;
    const long originX = fieldOriginX(field);
    const long originY = fieldOriginY(field);
    for (long y = scan.solid.y0; y <= scan.solid.y1; ++y) {
        const CoverageRowScan &row = scan.rows[static_cast<size_t>(y)];
        const double *coverage = field.coverage.data() + static_cast<size_t>(y) * static_cast<size_t>(field.width);
        for (long x = row.solidFirst; x <= row.solidLast; ++x) {
            const double c = coverage[x];
            // A span may enclose weaker pixels: 0.5, 0.005, 0.5 weighs 1.0, not 1.005.
            if (!(c > kSolidCoverage)) continue;
            m.weightSum += c;
            m.xSum += c * static_cast<double>(x + originX);
            m.ySum += c * static_cast<double>(y + originY);
        }
    }
    return m;
}

CoverageScan combineCoverageRows(std::vector<CoverageRowScan> rows) {
    CoverageScan scan;
    for (size_t i = 0; i < rows.size(); ++i) {
        const CoverageRowScan &row = rows[i];
        const long y = static_cast<long>(i);
        scan.insideCount += row.insideCount;
        if (row.insideCount > 0) scan.inside.addRun(row.insideFirst, row.insideLast, y);
        // A row at coverage 0.005 throughout is inside but has no solid span.
        if (row.solidFirst <= row.solidLast) scan.solid.addRun(row.solidFirst, row.solidLast, y);
    }
    scan.rows = std::move(rows);
    return scan;
}

VELLORA_NAMESPACE_END
