// Windows code paths: velloraBuildMaskFieldFromMatte reads only the part of the matte that holds the
// mask (plus a margin, so the distance transform sees outside pixels around the shape) and builds
// the field from that part alone, reading the matte's alpha as coverage where the field's pass
// reads its input; the values are those of a coverage copy of that part handed to
// velloraBuildMaskFieldFromAlpha. The macOS module leaves it out, as nothing there calls it.
#include "effect/shape/mask_field_build.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "hostapi/pixel_traits.h"
#include "effect/shape/coverage_scan.h"
#include "effect/shape/field_rows.h"
#include "effect/shape/mask_field_derive.h"

VELLORA_NAMESPACE_BEGIN

namespace {

constexpr long kMargin = 6;

inline double alphaCoverage(const PF_Pixel &p) { return std::min(p.alpha / 255.0, 1.0); }
inline double alphaCoverage(const PF_Pixel16 &p) { return std::min(p.alpha * (1.0 / 32768.0), 1.0); }

// Half-open layer rectangle.
struct Span2D {
    long left;
    long top;
    long right;
    long bottom;
};

// The part of scanRect that lies inside both the layer and the matte's own pixels.
Span2D readableScan(const PF_LayerDef &matte, long frameWidth, long frameHeight, const PF_Rect &scanRect) {
    const long width = std::min(frameWidth, static_cast<long>(matte.width));
    const long height = std::min(frameHeight, static_cast<long>(matte.height));
    return {std::max(static_cast<long>(scanRect.left), 0L), std::max(static_cast<long>(scanRect.top), 0L),
            std::min(static_cast<long>(scanRect.right), width), std::min(static_cast<long>(scanRect.bottom), height)};
}

// Each row's first and last column of non-zero alpha, rows through the field's row loop; then the box
// of them all.
template <typename Pixel>
RasterBox nonZeroAlphaBox(const PF_LayerDef &matte, const Span2D &scan) {
    RasterBox box;
    if (scan.right <= scan.left || scan.bottom <= scan.top) return box;
    std::vector<RasterBox> rows(static_cast<size_t>(scan.bottom - scan.top));
    forEachFieldRow(scan.bottom - scan.top, scan.right - scan.left, [&](long i) {
        const Pixel *row = pixelAt<Pixel>(matte.data, matte.rowbytes, 0, scan.top + i);
        long x = scan.left;
        while (x < scan.right && row[x].alpha == 0) ++x;
        if (x == scan.right) return;
        long last = scan.right - 1;
        while (row[last].alpha == 0) --last;
        rows[static_cast<size_t>(i)].addRun(x, last, scan.top + i);
    });
    for (const RasterBox &row : rows)
        if (!row.empty()) box.addRun(row.x0, row.x1, row.y0);
    return box;
}

// Coverage of the layer rectangle `area`, row by row; pixels the matte does not have read 0.
template <typename Pixel>
struct MatteCoverageSource {
    const PF_LayerDef &matte;
    Span2D area;

    struct Row {
        const Pixel *pixels;  // the area's first column in this row of the matte
        long available;       // columns of the area the matte has

        double operator[](long x) const { return x < available ? alphaCoverage(pixels[x]) : 0.0; }
    };

    Row row(long y) const {
        const long layerRow = area.top + y;
        if (layerRow >= matte.height) return {nullptr, 0};
        const long right = std::min(area.right, static_cast<long>(matte.width));
        return {pixelAt<Pixel>(matte.data, matte.rowbytes, area.left, layerRow), std::max(right - area.left, 0L)};
    }
};

}  // namespace

template <typename Pixel>
bool velloraBuildMaskFieldFromMatte(const PF_LayerDef &matte, long frameWidth, long frameHeight,
                                    VelloraMaskField *out, const PF_Rect &scanRect) {
    if (!out || !matte.data || frameWidth <= 0 || frameHeight <= 0) return false;
    const RasterBox found = nonZeroAlphaBox<Pixel>(matte, readableScan(matte, frameWidth, frameHeight, scanRect));
    if (found.empty()) return false;
    const Span2D area{std::max(found.x0 - kMargin, 0L), std::max(found.y0 - kMargin, 0L),
                      std::min(found.x1 + kMargin + 1, frameWidth), std::min(found.y1 + kMargin + 1, frameHeight)};
    const long width = area.right - area.left;
    const long height = area.bottom - area.top;
    if (width <= 0 || height <= 0) return false;
    const double far = placeMaskField(*out, width, height, area.left, area.top, frameWidth, frameHeight);
    return deriveMaskField(MatteCoverageSource<Pixel>{matte, area}, *out, far);
}

template bool velloraBuildMaskFieldFromMatte<PF_Pixel>(const PF_LayerDef &, long, long, VelloraMaskField *,
                                                      const PF_Rect &);
template bool velloraBuildMaskFieldFromMatte<PF_Pixel16>(const PF_LayerDef &, long, long, VelloraMaskField *,
                                                        const PF_Rect &);

VELLORA_NAMESPACE_END
