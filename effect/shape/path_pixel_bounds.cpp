// Windows code paths only; the macOS module leaves it out, as nothing there calls it.
#include "effect/shape/path_pixel_bounds.h"

#include <algorithm>
#include <cmath>

#include "effect/records/render_scale.h"

VELLORA_NAMESPACE_BEGIN

namespace {

constexpr double kFarthestCoordinate = 100000000.0;

struct Bounds {
    double minX, minY, maxX, maxY;
};

bool usableCoordinate(double v) { return std::isfinite(v) && std::fabs(v) <= kFarthestCoordinate; }

bool widen(Bounds &b, double x, double y) {
    if (!usableCoordinate(x) || !usableCoordinate(y)) return false;
    b.minX = std::min(b.minX, x);
    b.maxX = std::max(b.maxX, x);
    b.minY = std::min(b.minY, y);
    b.maxY = std::max(b.maxY, y);
    return true;
}

// Vertices come in layer pixels; the output world is the render's grid, which the host reduces at
// a preview resolution (the outline's corner (0, 0) stays put, so a factor is all it takes).
bool widenByVertex(Bounds &b, const PF_PathVertex &v, const RenderScale &grid) {
    return widen(b, v.x * grid.x, v.y * grid.y) &&
           widen(b, (v.x + v.tan_in_x) * grid.x, (v.y + v.tan_in_y) * grid.y) &&
           widen(b, (v.x + v.tan_out_x) * grid.x, (v.y + v.tan_out_y) * grid.y);
}

}  // namespace

bool pathPixelBounds(const PF_InData *in_data, const PF_PathDataSuite1 &pathData,
                     PF_PathOutlinePtr outline, A_long segmentCount, const PF_LayerDef &output,
                     PF_Rect &rect) {
    if (outline == nullptr || segmentCount <= 0 || output.width <= 0 || output.height <= 0) return false;
    Bounds b{static_cast<double>(output.width), static_cast<double>(output.height), -1.0, -1.0};
    const RenderScale grid = renderScaleOf(in_data->downsample_x, in_data->downsample_y);
    for (A_long i = 0; i <= segmentCount; ++i) {
        PF_PathVertex vertex{};
        if (pathData.PF_PathVertexInfo(in_data->effect_ref, outline, i, &vertex) != PF_Err_NONE) {
            return false;
        }
        if (!widenByVertex(b, vertex, grid)) return false;
    }
    // Every coordinate is within 1e8, so these fit a 32-bit rectangle.
    const A_long left = static_cast<A_long>(std::max(0.0, std::floor(b.minX) - 6));
    const A_long top = static_cast<A_long>(std::max(0.0, std::floor(b.minY) - 6));
    const A_long right = static_cast<A_long>(std::min(static_cast<double>(output.width), std::ceil(b.maxX) + 7));
    const A_long bottom = static_cast<A_long>(std::min(static_cast<double>(output.height), std::ceil(b.maxY) + 7));
    if (right <= left || bottom <= top) return false;
    rect = PF_Rect{left, top, right, bottom};
    return true;
}

VELLORA_NAMESPACE_END
