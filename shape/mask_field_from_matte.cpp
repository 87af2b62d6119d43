// Windows code paths: velloraBuildMaskFieldFromMatte reads only the part of the matte that holds the
// mask (plus a margin, so the distance transform sees outside pixels around the shape) and builds
// the field from that part alone.
#include "shape/mask_field_build.h"

#if VELLORA_WINDOWS_PATHS

#include <algorithm>
#include <cstddef>

#include "hostapi/pixel_traits.h"
#include "shape/coverage_scan.h"

VELLORA_NAMESPACE_BEGIN

namespace {

constexpr long kMargin = 6;

inline double alphaCoverage(const PF_Pixel &p) { return std::min(p.alpha / 255.0, 1.0); }
// Full alpha is 32768 at this depth, so 16384 gives 0.5; the minimum holds larger values of the
// 16-bit type at 1.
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
    // The frame and the matte may differ in size; the smaller bounds the scan, so no pixel beyond
    // the matte's own is read.
    const long width = std::min(frameWidth, static_cast<long>(matte.width));
    const long height = std::min(frameHeight, static_cast<long>(matte.height));
    // A scanRect wholly outside these bounds gives a right not beyond left, or a bottom not beyond
    // top. The loops over it then do not run and the box found stays empty.
    return {std::max(static_cast<long>(scanRect.left), 0L), std::max(static_cast<long>(scanRect.top), 0L),
            std::min(static_cast<long>(scanRect.right), width), std::min(static_cast<long>(scanRect.bottom), height)};
}

template <typename Pixel>
RasterBox nonZeroAlphaBox(const PF_LayerDef &matte, const Span2D &scan) {
    // The box is in layer coordinates. Any alpha but 0 counts, even one too faint to be inside
    // later: 1 of 32768 is about 0.00003, below kInsideCoverage.
    RasterBox box;
    for (long y = scan.top; y < scan.bottom; ++y) {
        const Pixel *row = pixelAt<Pixel>(matte.data, matte.rowbytes, 0, y);
        for (long x = scan.left; x < scan.right; ++x)
            if (row[x].alpha != 0) box.add(x, y);
    }
    return box;
}

// Coverage of the layer rectangle `area`; pixels the matte does not have stay 0.
template <typename Pixel>
std::vector<double> areaCoverage(const PF_LayerDef &matte, const Span2D &area) {
    const long width = area.right - area.left;
    std::vector<double> coverage(static_cast<size_t>(width) * static_cast<size_t>(area.bottom - area.top), 0.0);
    // The area is cut to the frame, which can be larger than the matte, so reading stops at the
    // matte's edge and the rest keeps its 0.
    const long right = std::min(area.right, static_cast<long>(matte.width));
    const long bottom = std::min(area.bottom, static_cast<long>(matte.height));
    for (long y = area.top; y < bottom; ++y) {
        const Pixel *row = pixelAt<Pixel>(matte.data, matte.rowbytes, 0, y);
        // Rows and columns of the result count from the area's corner, not the layer's.
        double *out = coverage.data() + static_cast<size_t>(y - area.top) * static_cast<size_t>(width);
        for (long x = area.left; x < right; ++x) out[x - area.left] = alphaCoverage(row[x]);
    }
    return coverage;
}

}  // namespace

template <typename Pixel>
bool velloraBuildMaskFieldFromMatte(const PF_LayerDef &matte, long frameWidth, long frameHeight,
                                    VelloraMaskField *out, const PF_Rect &scanRect) {
    if (!out || !matte.data || frameWidth <= 0 || frameHeight <= 0) return false;
    const RasterBox found = nonZeroAlphaBox<Pixel>(matte, readableScan(matte, frameWidth, frameHeight, scanRect));
    // With no alpha in the scanned part there is no mask: the result is false and *out has not
    // been touched.
    if (found.empty()) return false;
    // The box found is inclusive and the area half-open, hence the + 1. With columns 2 to 10 found
    // in a frame 100 wide, left is max(-4, 0) = 0 and right is 10 + 6 + 1 = 17, so 17 columns. The
    // margin is cut to the frame but not to scanRect, so alpha just outside scanRect can enter the
    // field.
    const Span2D area{std::max(found.x0 - kMargin, 0L), std::max(found.y0 - kMargin, 0L),
                      std::min(found.x1 + kMargin + 1, frameWidth), std::min(found.y1 + kMargin + 1, frameHeight)};
    const long width = area.right - area.left;
    const long height = area.bottom - area.top;
    if (width <= 0 || height <= 0) return false;
    const std::vector<double> coverage = areaCoverage<Pixel>(matte, area);
    // The coverage starts at index 0 for the area's corner, so the corner and the full frame size
    // go along to place it in the layer.
    return velloraBuildMaskFieldFromAlpha(coverage, width, height, out, area.left, area.top, frameWidth,
                                          frameHeight);
}

// The template's body is in this source file, so other sources can link only to the pixel types
// instantiated here.
template bool velloraBuildMaskFieldFromMatte<PF_Pixel>(const PF_LayerDef &, long, long, VelloraMaskField *,
                                                      const PF_Rect &);
template bool velloraBuildMaskFieldFromMatte<PF_Pixel16>(const PF_LayerDef &, long, long, VelloraMaskField *,
                                                        const PF_Rect &);

VELLORA_NAMESPACE_END

#endif
