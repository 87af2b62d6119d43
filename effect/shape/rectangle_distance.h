// Windows code paths: the inside distance of a filled axis-aligned rectangle in closed form, rows
// filled in parallel; it equals what the chamfer transform gives for the same rectangle.
#pragma once

#include <vector>

#include "effect/shape/coverage_scan.h"
#include "effect/variant/code_paths.h"

VELLORA_NAMESPACE_BEGIN

// True when every pixel of the inside box is inside.
bool isFilledRectangle(const CoverageScan &scan);

// Writes 1 + the pixel's distance to the nearest box side for every pixel of `box` (width-wide
// rows of distance) and returns the largest such value.
double fillRectangleDistance(double *distance, long width, const RasterBox &box);

VELLORA_NAMESPACE_END
