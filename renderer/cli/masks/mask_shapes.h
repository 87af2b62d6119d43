// Mask outlines of simple shapes, drawn clockwise on screen (y down) as the host's own shape tools
// draw them.
#pragma once

#include "headless/raster/mask_outline.h"

namespace vellora_render {

// The length of a cubic handle that approximates a quarter circle of radius 1.
constexpr double kQuarterCircleHandle = 0.5522847498;

// The rectangle from (x, y) of size w x h with corners rounded by radius r, as cubic arcs; r is
// clamped to half the shorter side, and 0 gives the plain four-cornered rectangle.
headless::MaskOutline roundedRectOutline(double x, double y, double w, double h, double r);

// The ellipse about (cx, cy) with radii rx and ry, four cubic arcs.
headless::MaskOutline ellipseOutline(double cx, double cy, double rx, double ry);

// Joins consecutive vertices at the same place (the last and the first too, when closed): the first
// keeps its in-handle and takes the out-handle of the last of the run.
void mergeCoincidentVertices(headless::MaskOutline &outline);

}  // namespace vellora_render
