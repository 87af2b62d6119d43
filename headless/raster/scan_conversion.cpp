/*
 * Turns an outline into rows of coverage and passes each row to a sink, which either multiplies it
 * into a world's alpha or collects it in a vector. The outline is flattened and clipped once for
 * the whole rectangle; after that the polygon is only read, so several threads can fill bands of
 * rows from it at once. The quality setting picks the coverage routine, and the world's deep flag
 * picks the pixel type.
 */
#include "headless/raster/scan_conversion.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "headless/raster/outline_flattening.h"
#include "headless/raster/polygon_clipping.h"
#include "headless/raster/polygon_coverage.h"
#include "headless/raster/row_bands.h"
#include "hostapi/pixel_traits.h"

namespace headless {

namespace {

bool emptyRect(const PF_Rect &r) { return r.right <= r.left || r.bottom <= r.top; }

// One pixel of margin keeps the clipped border away from the columns and rows that are filled.
OutlinePolygon polygonFor(const MaskOutline &outline, const PF_Rect &rect) {
    const OutlineRegion region{double(rect.left) - 1.0, double(rect.top) - 1.0, double(rect.right) + 1.0,
                               double(rect.bottom) + 1.0};
    return clipPolygonToRegion(flattenOutline(outline, region), region);
}

void coverageRows(const OutlinePolygon &polygon, const PF_Rect &rect, PF_Quality quality, const CoverageRowSink &sink) {
    if (quality == PF_Quality_LO)
        pixelCentreCoverage(polygon, rect, sink);
    else
        exactAreaCoverage(polygon, rect, sink);
}

template <typename Pixel>
void multiplyRowIntoAlpha(PF_EffectWorld *world, const PF_Rect &rect, long y, const double *coverage,
                          const MaskDrawing &how) {
    const double white = PixelTraits<Pixel>::kWhite;
    const unsigned long scale = static_cast<unsigned long>(white);
    for (long x = rect.left; x < rect.right; ++x) {
        double c = coverage[x - rect.left];
        // Inversion comes before opacity, so the opacity scales the inverted mask: coverage 0.25
        // at opacity 0.5 becomes 0.75 * 0.5 = 0.375.
        if (how.invert) c = 1.0 - c;
        c *= how.opacity;
        Pixel *p = pixelAt<Pixel>(world->data, world->rowbytes, x, y);
        // Most pixels of a mask are wholly in or out; they need no arithmetic.
        if (c >= 1.0) continue;
        if (c <= 0.0) {
            p->alpha = 0;
            continue;
        }
        const unsigned long m = static_cast<unsigned long>(std::lround(white * c));
        // Adding half the scale before the integer division rounds to nearest. In 8 bits, alpha
        // 200 at coverage 0.5 gives m = 128 and (25600 + 127) / 255 = 100. The 16-bit product is
        // at most 32768 * 32768 = 2^30, which fits an unsigned long of 32 bits.
        p->alpha = static_cast<typename PixelTraits<Pixel>::Channel>((p->alpha * m + scale / 2) / scale);
    }
}

// A box that lies wholly outside the world comes back with right <= left or bottom <= top, which
// the caller's emptyRect test then catches.
PF_Rect clippedToWorld(const PF_EffectWorld &world, const PF_Rect *box) {
    PF_Rect r = box ? *box : PF_Rect{0, 0, world.width, world.height};
    r.left = std::max<A_long>(r.left, 0);
    r.top = std::max<A_long>(r.top, 0);
    r.right = std::min<A_long>(r.right, world.width);
    r.bottom = std::min<A_long>(r.bottom, world.height);
    return r;
}

}  // namespace

PF_Err maskWorldWithOutline(const MaskOutline &outline, double featherX, double featherY, const MaskDrawing &how,
                            PF_EffectWorld *world, const PF_Rect *box) {
    if (!world) return PF_Err_BAD_CALLBACK_PARAM;
    // A world without pixels (an empty layer's) has nothing to scan-convert into.
    if (world->width <= 0 || world->height <= 0) return PF_Err_NONE;
    // Tested after the size, so an empty world may have null data and still succeed.
    if (!world->data) return PF_Err_BAD_CALLBACK_PARAM;
    if (featherX != 0.0 || featherY != 0.0 || !std::isfinite(how.opacity)) return PF_Err_BAD_CALLBACK_PARAM;
    const PF_Rect rect = clippedToWorld(*world, box);
    if (emptyRect(rect)) return PF_Err_NONE;
    MaskDrawing clamped = how;
    // The finite test above has to come first, because clamping would turn an infinite opacity
    // into an ordinary 0 or 1.
    clamped.opacity = std::min(1.0, std::max(0.0, how.opacity));
    const bool deep = (world->world_flags & PF_WorldFlag_DEEP) != 0;
    const OutlinePolygon polygon = polygonFor(outline, rect);
    // Runs on several threads at once when the rows are split. It needs no lock because each call
    // writes only the pixels of row y, and bands share no rows.
    const CoverageRowSink sink = [&](long y, const double *coverage) {
        if (deep)
            multiplyRowIntoAlpha<PF_Pixel16>(world, rect, y, coverage, clamped);
        else
            multiplyRowIntoAlpha<PF_Pixel>(world, rect, y, coverage, clamped);
    };
    // Every row's coverage comes from the polygon and that row alone, so bands of rows give the
    // same values as one pass from the top.
    const std::size_t work = sizeof(double) * static_cast<std::size_t>(rect.right - rect.left) *
                             static_cast<std::size_t>(rect.bottom - rect.top);
    forRowBands(rect.top, rect.bottom, work, [&](long first, long end) {
        // Only top and bottom change. The sink indexes coverage from rect.left, so a band must
        // keep the full rectangle's left and right.
        PF_Rect band = rect;
        band.top = static_cast<A_long>(first);
        band.bottom = static_cast<A_long>(end);
        coverageRows(polygon, band, how.quality, sink);
    });
    return PF_Err_NONE;
}

std::vector<double> outlineCoverage(const MaskOutline &outline, const PF_Rect &rect, PF_Quality quality) {
    std::vector<double> raster;
    if (emptyRect(rect)) return raster;
    const std::size_t width = static_cast<std::size_t>(rect.right - rect.left);
    raster.reserve(width * static_cast<std::size_t>(rect.bottom - rect.top));
    // The sink ignores the row number and appends, so the raster is row-major only because rows
    // arrive from top to bottom in a single pass; this call must not be split into bands.
    coverageRows(polygonFor(outline, rect), rect, quality, [&](long, const double *coverage) { raster.insert(raster.end(), coverage, coverage + width); });
    return raster;
}

}  // namespace headless
