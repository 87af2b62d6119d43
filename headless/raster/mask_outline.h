// A mask outline as the host keeps it at one moment: Bezier vertices with handle offsets, open or
// closed, and the way the path data suite numbers its segments and vertices.
#pragma once

#include <vector>

#include "hostapi/path_suites.h"

namespace headless {

struct MaskOutline {
    // Segment i runs from vertex i (leaving along its out-handle) to vertex i + 1 (arriving along
    // its in-handle). A closed outline also has the segment from the last vertex back to the first.
    std::vector<PF_PathVertex> vertices;
    bool open = false;
};

// Closed outlines of n vertices have n segments, open ones n - 1; no vertices, no segments.
long outlineSegmentCount(const MaskOutline &outline);

// The vertex the path data suite reports at `index` (0 to the segment count inclusive; the index
// after the last vertex of a closed outline is its first vertex again). False when out of range.
bool outlineVertexAt(const MaskOutline &outline, long index, PF_PathVertex *vertex);

// The outline with every coordinate and handle offset multiplied by sx across and sy down: the
// outline in the pixels of a grid sx and sy times the layer's (outline coordinates count pixel
// corners, so the layer's corner (0, 0) stays put and pixel edges map onto pixel edges).
MaskOutline scaledOutline(const MaskOutline &outline, double sx, double sy);

// Convenience builders for tests and tools.
PF_PathVertex cornerVertex(double x, double y);
PF_PathVertex smoothVertex(double x, double y, double tanInX, double tanInY, double tanOutX,
                           double tanOutY);
// A polygon of straight segments through the given (x, y) pairs.
MaskOutline polygonOutline(const std::vector<double> &xy, bool open = false);
// The usual four-segment cubic approximation of a circle (handles 0.5522847498 r long).
MaskOutline circleOutline(double cx, double cy, double r);

}  // namespace headless
