// The pane the whole-frame benchmarks draw: a rounded rectangle centred on the layer over 60 % of its
// area (77.5 % of each side), corners of a tenth of the short side, as a mask of the layer.
#pragma once

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <vector>

#include "headless/layer_masks.h"
#include "headless/raster/mask_outline.h"

namespace bench_pane {

// Four straight sides joined by quarter circles (cubic approximation, as for a circle), clockwise on
// screen, moved right by shift.
inline headless::MaskOutline roundedRectangle(double left, double top, double right, double bottom, double radius,
                                              double shift) {
    const double k = 0.5522847498 * radius;
    const double l = left + shift, r = right + shift;
    headless::MaskOutline outline;
    outline.vertices = {
        headless::smoothVertex(l + radius, top, -k, 0, 0, 0), headless::smoothVertex(r - radius, top, 0, 0, k, 0),
        headless::smoothVertex(r, top + radius, 0, -k, 0, 0), headless::smoothVertex(r, bottom - radius, 0, 0, 0, k),
        headless::smoothVertex(r - radius, bottom, k, 0, 0, 0), headless::smoothVertex(l + radius, bottom, 0, 0, -k, 0),
        headless::smoothVertex(l, bottom - radius, 0, k, 0, 0), headless::smoothVertex(l, top + radius, 0, 0, 0, -k),
    };
    return outline;
}

inline std::shared_ptr<headless::LayerMasks> paneMask(long width, long height, double shift) {
    const double side = std::sqrt(0.6);
    const double halfW = width * side / 2, halfH = height * side / 2;
    const double cx = width / 2.0, cy = height / 2.0;
    const double radius = 0.1 * static_cast<double>(std::min(width, height));
    std::vector<headless::LayerMask> masks;
    masks.push_back(headless::LayerMask{
        headless::AnimatedMask(roundedRectangle(cx - halfW, cy - halfH, cx + halfW, cy + halfH, radius, shift)), {}});
    return std::make_shared<headless::LayerMasks>(std::move(masks));
}

// Shifts never repeat within the program, so an outline drawn with a fresh shift was never
// scan-converted (nor filed in the Windows module's mask-field cache) before.
inline double freshShift() {
    static std::atomic<long> next{1};
    return std::ldexp(static_cast<double>(next.fetch_add(1)), -20);
}

}  // namespace bench_pane
