#include "shape/solid_extents.h"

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

AxisSpans projectedSpans(const VelloraMaskField &field, const RasterBox &solid, double far) {
    AxisSpans s{{far, -far}, {far, -far}};
    const long originX = fieldOriginX(field);
    const long originY = fieldOriginY(field);
    const size_t width = static_cast<size_t>(field.width);
    for (long y = solid.y0; y <= solid.y1; ++y) {
        const size_t row = static_cast<size_t>(y) * width;
        const double dy = static_cast<double>(y + originY) - field.centroidY;
        for (long x = solid.x0; x <= solid.x1; ++x) {
            if (!(field.coverage[row + static_cast<size_t>(x)] > kSolidCoverage)) continue;
            const double dx = static_cast<double>(x + originX) - field.centroidX;
            const double u = dx * field.axisUX + dy * field.axisUY;
            const double v = dx * field.axisVX + dy * field.axisVY;
            s.u = {std::min(s.u.min, u), std::max(s.u.max, u)};
            s.v = {std::min(s.v.min, v), std::max(s.v.max, v)};
        }
    }
    return s;
}

#if VELLORA_WINDOWS_PATHS
// With unrotated axes the projections are the plain offsets, whose ends are the bounding box.
AxisSpans boxSpans(const VelloraMaskField &field) {
    return {{static_cast<double>(field.minX) - field.centroidX, static_cast<double>(field.maxX) - field.centroidX},
            {static_cast<double>(field.minY) - field.centroidY, static_cast<double>(field.maxY) - field.centroidY}};
}
#endif

}  // namespace

void measureExtents(VelloraMaskField &field, const RasterBox &solid, double theta, double far) {
#if VELLORA_WINDOWS_PATHS
    const AxisSpans s = theta == 0 ? boxSpans(field) : projectedSpans(field, solid, far);
#else
    (void)theta;
    const AxisSpans s = projectedSpans(field, solid, far);
#endif
    field.extentU = s.u.max - s.u.min + 1;
    field.extentV = s.v.max - s.v.min + 1;
    field.minExtent = std::min(field.extentU, field.extentV);
}

VELLORA_NAMESPACE_END
