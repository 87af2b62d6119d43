#include "effect/shape/solid_extents.h"

#include <algorithm>
#include <cstddef>

VELLORA_NAMESPACE_BEGIN

namespace {

struct Span {
    double min;
    double max;
};

struct AxisSpans {
    Span u;
    Span v;
};

void widen(AxisSpans &s, const AxisSpans &by) {
    s.u = {std::min(s.u.min, by.u.min), std::max(s.u.max, by.u.max)};
    s.v = {std::min(s.v.min, by.v.min), std::max(s.v.max, by.v.max)};
}

// A projection dx * a + dy * b, rounded step by step, never turns back along a row (dy fixed): the
// subtraction that forms dx, the product and the sum each keep or reverse the order of their
// operand. So the least and the greatest projection of a row's solid pixels are those of its first
// and last one, the very values a walk over every solid pixel would keep.
AxisSpans projectedSpans(const VelloraMaskField &field, const CoverageScan &scan, double far) {
    AxisSpans s{{far, -far}, {far, -far}};
    const long originX = fieldOriginX(field);
    for (long y = scan.solid.y0; y <= scan.solid.y1; ++y) {
        const CoverageRowScan &row = scan.rows[static_cast<size_t>(y)];
        if (row.solidLast < row.solidFirst) continue;
        const double dy = static_cast<double>(y + fieldOriginY(field)) - field.centroidY;
        for (const long x : {row.solidFirst, row.solidLast}) {
            const double dx = static_cast<double>(x + originX) - field.centroidX;
            const double u = dx * field.axisUX + dy * field.axisUY;
            const double v = dx * field.axisVX + dy * field.axisVY;
            widen(s, AxisSpans{{u, u}, {v, v}});
        }
    }
    return s;
}

// Windows code paths: with unrotated axes the projections are the plain offsets, whose ends are the
// bounding box.
AxisSpans boxSpans(const VelloraMaskField &field) {
    return {{static_cast<double>(field.minX) - field.centroidX, static_cast<double>(field.maxX) - field.centroidX},
            {static_cast<double>(field.minY) - field.centroidY, static_cast<double>(field.maxY) - field.centroidY}};
}

}  // namespace

void measureExtents(VelloraMaskField &field, const CoverageScan &scan, double theta, double far) {
    const AxisSpans s = kWindowsPaths && theta == 0 ? boxSpans(field) : projectedSpans(field, scan, far);
    field.extentU = s.u.max - s.u.min + 1;
    field.extentV = s.v.max - s.v.min + 1;
    field.minExtent = std::min(field.extentU, field.extentV);
}

VELLORA_NAMESPACE_END
