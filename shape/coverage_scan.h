// The one linear pass over a coverage raster: clamps every value into the field, marks inside pixels
// for the distance transform and gathers what the later steps need (boxes, counts, first moments),
// so that no later step has to walk the whole raster again.
#pragma once

#include <cstddef>
#include <vector>

#include "records/mask_field.h"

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
    void add(long x, long y);
};

struct CoverageScan {
    size_t insideCount = 0;
    RasterBox inside;
    RasterBox solid;
    double weightSum = 0;
    double xSum = 0;  // coverage-weighted layer columns of the solid pixels
    double ySum = 0;
};

// input holds field.width x field.height values and field.coverage / field.distance are already
// sized; inside pixels get `far` as their starting distance.
CoverageScan scanCoverage(const std::vector<double> &input, VelloraMaskField &field, double far);

VELLORA_NAMESPACE_END
