/*
 * Counts, looks up, scales and builds outlines as plain values, with the segment count setting the
 * range that vertex lookup accepts.
 */
#include "headless/raster/mask_outline.h"

#include <cstddef>

namespace headless {

long outlineSegmentCount(const MaskOutline &outline) {
    const long n = static_cast<long>(outline.vertices.size());
    // Without this an open outline with no vertices would count -1 segments.
    if (n == 0) return 0;
    return outline.open ? n - 1 : n;
}

bool outlineVertexAt(const MaskOutline &outline, long index, PF_PathVertex *vertex) {
    const long n = static_cast<long>(outline.vertices.size());
    // The test for n == 0 has to be here, since index 0 would pass the range test and the modulo
    // would then divide by zero. With 4 vertices, index 4 passes on a closed outline and wraps to
    // vertex 0, while an open one stops at 3.
    if (n == 0 || index < 0 || index > outlineSegmentCount(outline)) return false;
    *vertex = outline.vertices[static_cast<std::size_t>(index % n)];
    return true;
}

MaskOutline scaledOutline(const MaskOutline &outline, double sx, double sy) {
    MaskOutline scaled = outline;
    for (PF_PathVertex &v : scaled.vertices) {
        v.x *= sx;
        v.y *= sy;
        v.tan_in_x *= sx;
        v.tan_in_y *= sy;
        v.tan_out_x *= sx;
        v.tan_out_y *= sy;
    }
    return scaled;
}

PF_PathVertex cornerVertex(double x, double y) { return PF_PathVertex{x, y, 0.0, 0.0, 0.0, 0.0}; }

PF_PathVertex smoothVertex(double x, double y, double tanInX, double tanInY, double tanOutX,
                           double tanOutY) {
    return PF_PathVertex{x, y, tanInX, tanInY, tanOutX, tanOutY};
}

MaskOutline polygonOutline(const std::vector<double> &xy, bool open) {
    MaskOutline outline;
    outline.open = open;
    // A trailing x without its y is dropped: 5 values give 2 vertices.
    for (std::size_t i = 0; i + 1 < xy.size(); i += 2) outline.vertices.push_back(cornerVertex(xy[i], xy[i + 1]));
    return outline;
}

MaskOutline circleOutline(double cx, double cy, double r) {
    // For r = 100 each handle is about 55.2 long.
    const double k = 0.5522847498 * r;
    MaskOutline outline;
    // Clockwise on screen (y down): right, bottom, left, top.
    outline.vertices = {smoothVertex(cx + r, cy, 0.0, -k, 0.0, k),
                        smoothVertex(cx, cy + r, k, 0.0, -k, 0.0),
                        smoothVertex(cx - r, cy, 0.0, k, 0.0, -k),
                        smoothVertex(cx, cy - r, -k, 0.0, k, 0.0)};
    return outline;
}

}  // namespace headless
