/*
 * Finds the direction in which a shape's solid pixels are most stretched and stores it as a pair
 * of unit axes. Coverage-weighted second moments about the field's centroid give an angle, and the
 * angle gives the axes, so the centroid must be set before the moments are summed.
 */
#include "shape/principal_axes.h"

#include <cmath>
#include <cstddef>

VELLORA_NAMESPACE_BEGIN

namespace {

// Below this total spread the shape is a dot and has no direction.
constexpr double kMinSpread = 0.0001;
// Below this ratio of axis difference to total spread the shape counts as isotropic.
constexpr double kMinAnisotropy = 0.025;

}  // namespace

SecondMoments solidMoments(const VelloraMaskField &field, const RasterBox &solid) {
    SecondMoments m;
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
            m.sxx += c * (dx * dx);
            m.syy += c * (dy * dy);
            m.sxy += c * dx * dy;
        }
    }
    return m;
}

double principalAngle(const SecondMoments &m) {
    const double spread = m.sxx + m.syy;
    // The negated comparison also sends a NaN spread to the zero angle.
    if (!(spread > kMinSpread)) return 0.0;
    const double difference = m.sxx - m.syy;
    const double anisotropy = std::sqrt(difference * difference + 4 * (m.sxy * m.sxy)) / spread;
    if (!(anisotropy >= kMinAnisotropy)) return 0.0;
    // Half the double angle gives the long axis: sxx = syy = sxy = 1 has anisotropy 1 and yields
    // atan2(2, 0) / 2, or 45 degrees.
    return 0.5 * std::atan2(2 * m.sxy, difference);
}

void setPrincipalAxes(VelloraMaskField &field, double theta) {
    field.axisUX = std::cos(theta);
    field.axisUY = std::sin(theta);
    field.axisVX = -std::sin(theta);
    field.axisVY = std::cos(theta);
}

VELLORA_NAMESPACE_END
