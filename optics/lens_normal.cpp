#include "optics/lens_normal.h"

#include <cmath>

#include "records/field_lookup.h"

VELLORA_NAMESPACE_BEGIN

namespace {

// Below this gradient length the direction is noise (a ridge, the outside, the centroid).
constexpr double kFlatGradient = 0.0001;

// A layer position in the shape's own frame, scaled by the half-extents: (1, 0) lies on the
// shape's outline along axis U.
struct ShapeCoordinates {
    double s;
    double t;
    double a;
    double b;
};

ShapeCoordinates shapeCoordinates(const VelloraMaskField &field, long x, long y) {
    const double dx = x - field.centroidX;
    const double dy = y - field.centroidY;
    const double u = dx * field.axisUX + dy * field.axisUY;
    const double v = dx * field.axisVX + dy * field.axisVY;
    const double a = field.extentU * 0.5;
    const double b = field.extentV * 0.5;
    return {u / a, v / b, a, b};
}

// Triangles: the distance raster is downhill towards the rim; where it is flat, fall back to the
// direction away from the centroid on the shape's ellipse.
void distanceGradientNormal(const VelloraMaskField &field, long x, long y, double *nx, double *ny) {
    double gx = velloraDistanceAt(field, x - 1, y) - velloraDistanceAt(field, x + 1, y);
    double gy = velloraDistanceAt(field, x, y - 1) - velloraDistanceAt(field, x, y + 1);
    double len = std::sqrt(gx * gx + gy * gy);
    if (len < kFlatGradient) {
        const ShapeCoordinates c = shapeCoordinates(field, x, y);
        gx = c.s * field.axisUX + c.t * field.axisVX;
        gy = c.s * field.axisUY + c.t * field.axisVY;
        len = std::sqrt(gx * gx + gy * gy);
    }
    if (len < kFlatGradient) {
        *nx = 0.0;
        *ny = -1.0;
        return;
    }
    *nx = gx / len;
    *ny = gy / len;
}

// Everything else: the normal of the superellipse (u / a)^4 + (v / b)^4 = const through the pixel,
// which rounds rectangles and ellipses alike and needs no raster.
void superellipseNormal(const VelloraMaskField &field, long x, long y, double *nx, double *ny) {
    const ShapeCoordinates c = shapeCoordinates(field, x, y);
    const double s3 = c.s * c.s * c.s / c.a;
    const double t3 = c.t * c.t * c.t / c.b;
    const double gx = field.axisUX * s3 + field.axisVX * t3;
    const double gy = field.axisUY * s3 + field.axisVY * t3;
    const double len = std::sqrt(gx * gx + gy * gy);
    if (len < kFlatGradient) {
        *nx = field.axisVX;
        *ny = field.axisVY;
        return;
    }
    *nx = gx / len;
    *ny = gy / len;
}

}  // namespace

void velloraShapeLensNormal(const VelloraMaskField &field, long x, long y, double *nx, double *ny) {
    if (field.segmentCount == 3) {
        distanceGradientNormal(field, x, y, nx, ny);
    } else {
        superellipseNormal(field, x, y, nx, ny);
    }
}

VELLORA_NAMESPACE_END
