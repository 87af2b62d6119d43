// The walk that the moments and the extents share: every solid pixel of the solid box, with its
// coverage and its offset from the centroid in layer coordinates.
#pragma once

#include <cstddef>

#include "effect/shape/coverage_scan.h"
#include "effect/records/mask_field.h"

VELLORA_NAMESPACE_BEGIN

// visit(c, dx, dy) for every pixel of row y of solid whose coverage exceeds the solid threshold.
template <typename Visit>
void forEachSolidPixelOfRow(const VelloraMaskField &field, const RasterBox &solid, long y, Visit &&visit) {
    const long originX = fieldOriginX(field);
    const double *row = field.coverage.data() + static_cast<size_t>(y) * static_cast<size_t>(field.width);
    const double dy = static_cast<double>(y + fieldOriginY(field)) - field.centroidY;
    for (long x = solid.x0; x <= solid.x1; ++x) {
        const double c = row[x];
        if (!(c > kSolidCoverage)) continue;
        const double dx = static_cast<double>(x + originX) - field.centroidX;
        visit(c, dx, dy);
    }
}

// The same for every row of solid, top to bottom.
template <typename Visit>
void forEachSolidPixel(const VelloraMaskField &field, const RasterBox &solid, Visit visit) {
    for (long y = solid.y0; y <= solid.y1; ++y) forEachSolidPixelOfRow(field, solid, y, visit);
}

VELLORA_NAMESPACE_END
