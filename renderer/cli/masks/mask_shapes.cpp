/*
 * Builds closed outlines from cubic segments, with handles stored as offsets from their vertex.
 * The rounded rectangle is made of eight vertices, two to a corner, and then passed through
 * mergeCoincidentVertices, which removes the sides that a large radius has shrunk to nothing. The
 * SVG path reader uses the same merge to drop the doubled vertex at the end of a closed path.
 */
#include "renderer/cli/masks/mask_shapes.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace vellora_render {

namespace {

using headless::MaskOutline;

bool samePlace(const PF_PathVertex &a, const PF_PathVertex &b) { return a.x == b.x && a.y == b.y; }

// The two vertices where a rounded corner meets its sides: the arc leaves `from` towards the corner
// and arrives at `to` from it; each handle points at the corner and is k long.
void addCorner(std::vector<PF_PathVertex> &vertices, double fromX, double fromY, double toX, double toY,
               double cornerX, double cornerY) {
    // A side's end lies r from the corner along one axis, so scaling that distance gives the
    // handle: with r = 10 it is about 5.52 long, and 0 on the other axis.
    const double k = kQuarterCircleHandle;
    vertices.push_back(headless::smoothVertex(fromX, fromY, 0.0, 0.0, (cornerX - fromX) * k, (cornerY - fromY) * k));
    vertices.push_back(headless::smoothVertex(toX, toY, (cornerX - toX) * k, (cornerY - toY) * k, 0.0, 0.0));
}

}  // namespace

MaskOutline roundedRectOutline(double x, double y, double w, double h, double r) {
    const double right = x + w, bottom = y + h;
    MaskOutline outline;
    r = std::min(r, std::min(w, h) / 2.0);
    // Written as a negation so that a NaN radius, like a zero or negative one, gives the plain
    // rectangle.
    if (!(r > 0.0)) return headless::polygonOutline({x, y, right, y, right, bottom, x, bottom});
    std::vector<PF_PathVertex> &v = outline.vertices;
    addCorner(v, right - r, y, right, y + r, right, y);
    addCorner(v, right, bottom - r, right - r, bottom, right, bottom);
    addCorner(v, x + r, bottom, x, bottom - r, x, bottom);
    addCorner(v, x, y + r, x + r, y, x, y);
    // Start at the top-left corner's end, as the plain rectangle starts at the top-left.
    std::rotate(v.begin(), v.end() - 1, v.end());
    // With w = h = 10 and r = 5 each side has length 0, its two ends coincide, and eight vertices
    // become four.
    mergeCoincidentVertices(outline);
    return outline;
}

MaskOutline ellipseOutline(double cx, double cy, double rx, double ry) {
    const double kx = kQuarterCircleHandle * rx, ky = kQuarterCircleHandle * ry;
    MaskOutline outline;
    // Right, bottom, left, top: clockwise with y down. With rx = 100 the bottom vertex has handles
    // about 55.23 to either side.
    outline.vertices = {headless::smoothVertex(cx + rx, cy, 0.0, -ky, 0.0, ky),
                        headless::smoothVertex(cx, cy + ry, kx, 0.0, -kx, 0.0),
                        headless::smoothVertex(cx - rx, cy, 0.0, ky, 0.0, -ky),
                        headless::smoothVertex(cx, cy - ry, -kx, 0.0, kx, 0.0)};
    return outline;
}

void mergeCoincidentVertices(MaskOutline &outline) {
    std::vector<PF_PathVertex> merged;
    for (const PF_PathVertex &v : outline.vertices) {
        if (!merged.empty() && samePlace(merged.back(), v)) {
            // The segment between the two had no length, so only the way out of the later vertex
            // still matters.
            merged.back().tan_out_x = v.tan_out_x;
            merged.back().tan_out_y = v.tan_out_y;
        } else {
            merged.push_back(v);
        }
    }
    // An open outline keeps both ends even where they touch. In a closed one the last vertex holds
    // the handle of the segment arriving at the start, so that handle moves to the front before
    // the vertex goes.
    if (!outline.open && merged.size() > 1 && samePlace(merged.back(), merged.front())) {
        merged.front().tan_in_x = merged.back().tan_in_x;
        merged.front().tan_in_y = merged.back().tan_in_y;
        merged.pop_back();
    }
    outline.vertices = merged;
}

}  // namespace vellora_render
