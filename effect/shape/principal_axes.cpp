#include "effect/shape/principal_axes.h"

#include <cmath>
#include <cstddef>

#include "effect/shape/solid_pixels.h"

VELLORA_NAMESPACE_BEGIN

namespace {

// Below this total spread the shape is a dot and has no direction.
constexpr double kMinSpread = 0.0001;
// Below this ratio of axis difference to total spread the shape counts as isotropic.
constexpr double kMinAnisotropy = 0.025;

}  // namespace

SecondMoments solidMoments(const VelloraMaskField &field, const RasterBox &solid) {
    SecondMoments m;
    forEachSolidPixel(field, solid, [&m](double c, double dx, double dy) {
        m.sxx += c * (dx * dx);
        m.syy += c * (dy * dy);
        m.sxy += c * dx * dy;
    });
    return m;
}

double principalAngle(const SecondMoments &m) {
    const double spread = m.sxx + m.syy;
    if (!(spread > kMinSpread)) return 0.0;
    const double difference = m.sxx - m.syy;
    const double anisotropy = std::sqrt(difference * difference + 4 * (m.sxy * m.sxy)) / spread;
    if (!(anisotropy >= kMinAnisotropy)) return 0.0;
    return 0.5 * std::atan2(2 * m.sxy, difference);
}

void setPrincipalAxes(VelloraMaskField &field, double theta) {
    field.axisUX = std::cos(theta);
    field.axisUY = std::sin(theta);
    field.axisVX = -std::sin(theta);
    field.axisVY = std::cos(theta);
}

VELLORA_NAMESPACE_END
