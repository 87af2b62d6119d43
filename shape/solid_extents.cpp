#include "shape/solid_extents.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "shape/field_rows.h"
#include "shape/solid_pixels.h"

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

// Each row of the solid box through the field's row loop, then the rows together: minima and
// maxima do not depend on the order they are taken in.
AxisSpans projectedSpans(const VelloraMaskField &field, const RasterBox &solid, double far) {
    const AxisSpans none{{far, -far}, {far, -far}};
    std::vector<AxisSpans> rows(static_cast<size_t>(solid.height()), none);
    forEachFieldRow(solid.height(), solid.width(), [&](long i) {
        AxisSpans &s = rows[static_cast<size_t>(i)];
        forEachSolidPixelOfRow(field, solid, solid.y0 + i, [&s, &field](double, double dx, double dy) {
            const double u = dx * field.axisUX + dy * field.axisUY;
            const double v = dx * field.axisVX + dy * field.axisVY;
            s.u = {std::min(s.u.min, u), std::max(s.u.max, u)};
            s.v = {std::min(s.v.min, v), std::max(s.v.max, v)};
        });
    });
    AxisSpans s = none;
    for (const AxisSpans &row : rows) widen(s, row);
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
