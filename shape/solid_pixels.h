// The walk that the moments and the extents share: every solid pixel of the solid box, with its
// coverage and its offset from the centroid in layer coordinates.
#pragma once

#include <cstddef>

#include "shape/coverage_scan.h"
#include "records/mask_field.h"

VELLORA_NAMESPACE_BEGIN

// visit(c, dx, dy) for every pixel of solid whose coverage exceeds the solid threshold.
template <typename Visit>
void forEachSolidPixel(const VelloraMaskField &field, const RasterBox &solid, Visit visit) {
    const long originX = fieldOriginX(field);
    const long originY = fieldOriginY(field);
    const size_t width = static_cast<size_t>(field.width);
    for (long y = solid.y0; y <= solid.y1; ++y) {
        const size_t row = static_cast<size_t>(y) * width;
        const double dy = static_cast<double>(y + originY) - field.centroidY;
        for (long x = solid.x0; x <= solid.x1; ++x) {
            const double c = field.coverage[row + static_cast<size_t>(x)];
            if (!(c > kSolidCoverage)) continue;
            const double dx = static_cast<double>(x + originX) - field.centroidX;
            visit(c, dx, dy);
        }
    }
}

VELLORA_NAMESPACE_END
