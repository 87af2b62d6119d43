// The one pass over a coverage raster: clamps every value into the field, marks inside pixels for
// the distance transform and gathers what the later steps need (boxes, counts, each row's spans), so
// that no later step has to walk the whole raster again.
//
// The rows are independent and go through the field's row loop; what must be summed in raster order
// (the coverage-weighted first moments, whose rounding depends on the order) is summed afterwards,
// row by row, over each row's solid columns only.
#pragma once

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

#include "effect/records/mask_field.h"
#include "effect/shape/field_rows.h"

VELLORA_NAMESPACE_BEGIN

// A pixel takes part in the distance transform above this coverage...
constexpr double kInsideCoverage = 0.001;
// ...and in the centroid, the moments, the extents and the bounding box above this one.
constexpr double kSolidCoverage = 0.01;

// Inclusive box in raster coordinates; empty until the first pixel is added.
struct RasterBox {
    long x0 = 0;
    long y0 = 0;
    long x1 = -1;
    long y1 = -1;

    bool empty() const { return x1 < x0 || y1 < y0; }
    long width() const { return x1 - x0 + 1; }
    long height() const { return y1 - y0 + 1; }
    void add(long x, long y) { addRun(x, x, y); }
    // Adds the pixels first..last of row y (first <= last).
    void addRun(long first, long last, long y);
};

// What one raster row holds: its inside pixels and the span of its solid ones.
struct CoverageRowScan {
    size_t insideCount = 0;
    long insideFirst = 0;
    long insideLast = -1;
    long solidFirst = 0;
    long solidLast = -1;
};

struct CoverageScan {
    size_t insideCount = 0;
    RasterBox inside;
    RasterBox solid;
    std::vector<CoverageRowScan> rows;  // one per raster row
};

// The coverage-weighted first moments of the solid pixels, in layer coordinates.
struct FirstMoments {
    double weightSum = 0;
    double xSum = 0;
    double ySum = 0;
};

// Clamps values[0 .. width) into the row's coverage and starting distances (`far` inside, 0 else).
template <typename Row>
CoverageRowScan scanCoverageRow(const Row &values, long width, double far, double *coverage, double *distance) {
    CoverageRowScan row;
    for (long x = 0; x < width; ++x) {
        const double c0 = values[x];
        const double c = c0 < 0 ? 0.0 : std::min(c0, 1.0);
        coverage[x] = c;
        const bool inside = c > kInsideCoverage;
        distance[x] = inside ? far : 0.0;
        if (!inside) continue;
        if (row.insideCount++ == 0) row.insideFirst = x;
        row.insideLast = x;
        if (!(c > kSolidCoverage)) continue;
        if (row.solidLast < row.solidFirst) row.solidFirst = x;
        row.solidLast = x;
    }
    return row;
}

// Boxes and counts of all rows.
CoverageScan combineCoverageRows(std::vector<CoverageRowScan> rows);

// Summed over the solid pixels in raster order, as one walk over the raster adds them: the sums'
// rounding depends on that order.
FirstMoments firstMoments(const CoverageScan &scan, const VelloraMaskField &field);

// source.row(y) gives the input values of raster row y (indexable 0 .. width - 1). field.coverage
// and field.distance must hold width x height values; every one of them is written.
template <typename Source>
CoverageScan scanCoverage(const Source &source, VelloraMaskField &field, double far) {
    std::vector<CoverageRowScan> rows(static_cast<size_t>(field.height));
    const long width = field.width;
    double *const coverage = field.coverage.data();
    double *const distance = field.distance.data();
    forEachFieldRow(field.height, width, [&](long y) {
        const size_t offset = static_cast<size_t>(y) * static_cast<size_t>(width);
        rows[static_cast<size_t>(y)] = scanCoverageRow(source.row(y), width, far, coverage + offset, distance + offset);
    });
    return combineCoverageRows(std::move(rows));
}

// The input values as a vector in raster order.
struct CoverageVectorSource {
    const double *values;
    long width;

    const double *row(long y) const { return values + static_cast<size_t>(y) * static_cast<size_t>(width); }
};

VELLORA_NAMESPACE_END
