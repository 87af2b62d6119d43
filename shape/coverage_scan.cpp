/*
 * Makes one pass over the raster that stores each pixel's coverage and starting distance and
 * gathers boxes and sums in the returned scan. The two thresholds nest, so every solid pixel is
 * also an inside one. The boxes stay in raster coordinates, while the sums use layer coordinates,
 * shifted by the field's origin.
 */
#include "shape/coverage_scan.h"

#include <algorithm>

VELLORA_NAMESPACE_BEGIN

void RasterBox::add(long x, long y) {
    // The first pixel sets both corners; taking the minimum with the initial 0 would stretch the
    // box to the origin.
    if (empty()) {
        x0 = x1 = x;
        y0 = y1 = y;
        return;
    }
    x0 = std::min(x0, x);
    x1 = std::max(x1, x);
    y0 = std::min(y0, y);
    y1 = std::max(y1, y);
}

CoverageScan scanCoverage(const std::vector<double> &input, VelloraMaskField &field, double far) {
    CoverageScan scan;
    const long originX = fieldOriginX(field);
    const long originY = fieldOriginY(field);
    const size_t width = static_cast<size_t>(field.width);
    for (long y = 0; y < field.height; ++y) {
        const size_t row = static_cast<size_t>(y) * width;
        for (long x = 0; x < field.width; ++x) {
            const size_t i = row + static_cast<size_t>(x);
            const double c0 = input[i];
            const double c = c0 < 0 ? 0.0 : std::min(c0, 1.0);
            field.coverage[i] = c;
            field.distance[i] = c > kInsideCoverage ? far : 0.0;
            if (!(c > kInsideCoverage)) continue;
            ++scan.insideCount;
            scan.inside.add(x, y);
            // A coverage of 0.005 is counted as inside but ends here, adding nothing to the solid
            // box or the sums.
            if (!(c > kSolidCoverage)) continue;
            scan.solid.add(x, y);
            scan.weightSum += c;
            scan.xSum += c * static_cast<double>(x + originX);
            scan.ySum += c * static_cast<double>(y + originY);
        }
    }
    return scan;
}

VELLORA_NAMESPACE_END
