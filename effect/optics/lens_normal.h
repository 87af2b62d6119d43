// The outward unit normal of the glass surface at a layer pixel, and how far a pixel lies inside the
// edge. Pure functions of the field; safe from any number of rows at once.
//
// The forms of the normal below, and the light's distance in light_inward_distance.h, are written once
// over a field reader (effect/records/field_reader.h) so that the kernel can read the rasters directly
// away from their edges; the two named functions read through the general lookup.
#pragma once

#include <cmath>

#include "effect/records/field_reader.h"

VELLORA_NAMESPACE_BEGIN

// Writes both components on every call; the result always has length 1.
void velloraShapeLensNormal(const VelloraMaskField &field, long x, long y, double *nx, double *ny);

// Inside distance smoothed over the 3 x 3 neighbourhood and corrected by partial coverage, in
// [0, maxDistance]; pixels deeper than 10 return their distance as it is.
double velloraLightInwardDistance(const VelloraMaskField &field, long x, long y);

// Below this gradient length the direction is noise (a ridge, the outside, the centroid).
constexpr double kFlatGradient = 0.0001;

// A layer position in the shape's own frame, scaled by the half-extents: (1, 0) lies on the
// shape's outline along axis U.
struct ShapeCoordinates {
    double s;
    double t;
    double a;  // half-extents
    double b;
};

inline ShapeCoordinates shapeCoordinates(const VelloraMaskField &field, long x, long y) {
    const double dx = x - field.centroidX;
    const double dy = y - field.centroidY;
    const double u = dx * field.axisUX + dy * field.axisUY;
    const double v = dx * field.axisVX + dy * field.axisVY;
    const double a = field.extentU * 0.5;
    const double b = field.extentV * 0.5;
    return {u / a, v / b, a, b};
}

// Everything but triangles: the normal of the superellipse (u / a)^4 + (v / b)^4 = const through the
// pixel, which rounds rectangles and ellipses alike and needs no raster.
inline void superellipseNormal(const VelloraMaskField &field, const ShapeCoordinates &c, double *nx, double *ny) {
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

// Triangles: the distance raster is downhill towards the rim; where it is flat, fall back to the
// direction away from the centroid on the shape's ellipse.
template <typename Reader>
inline void distanceGradientNormal(const VelloraMaskField &field, const Reader &reader, long x, long y, double *nx,
                                   double *ny) {
    double gx = reader.distance(x - 1, y) - reader.distance(x + 1, y);
    double gy = reader.distance(x, y - 1) - reader.distance(x, y + 1);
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

VELLORA_NAMESPACE_END
