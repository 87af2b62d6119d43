// The shape's frame for the lens normal and the shape coordinates: the centroid, the principal axes
// and the half extents, taken once from the mask field. The kernel's lanes (glass_geometry.h) and the
// Windows sine memo (shape_sine_memo.cpp) form their coordinates through it, so both form the same
// bits.
#pragma once

#include "effect/records/mask_field.h"

VELLORA_NAMESPACE_BEGIN

struct ShapeAxes {
    double centroidX, centroidY;
    double axisUX, axisUY, axisVX, axisVY;
    double halfU, halfV;  // extentU x 0.5, extentV x 0.5

    explicit ShapeAxes(const VelloraMaskField &f)
        : centroidX(f.centroidX), centroidY(f.centroidY), axisUX(f.axisUX), axisUY(f.axisUY), axisVX(f.axisVX),
          axisVY(f.axisVY), halfU(f.extentU * 0.5), halfV(f.extentV * 0.5) {}

    // The scaled coordinates of the offset (dx, dy) from the centroid, as shapeCoordinates forms them.
    double s(double dx, double dy) const { return (dx * axisUX + dy * axisUY) / halfU; }
    double t(double dx, double dy) const { return (dx * axisVX + dy * axisVY) / halfV; }
};

VELLORA_NAMESPACE_END
