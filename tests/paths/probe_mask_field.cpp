// One variant's mask-field build, seen through plain types: a probe result is empty when the build
// refused, else kProbeScalars scalars followed by the coverage and then the distance of every layer
// pixel, read through the variant's own lookup.
#include <algorithm>
#include <cstddef>
#include <vector>

#include "hostapi/pixel_traits.h"
#include "effect/records/field_lookup.h"
#include "effect/shape/mask_field_build.h"

VELLORA_NAMESPACE_BEGIN

namespace {

std::vector<double> probeResult(const VelloraMaskField &f, long width, long height) {
    std::vector<double> r = {f.centroidX,
                             f.centroidY,
                             f.extentU,
                             f.extentV,
                             f.minExtent,
                             f.maxDistance,
                             static_cast<double>(f.segmentCount),
                             f.axisUX,
                             f.axisUY,
                             f.axisVX,
                             f.axisVY,
                             static_cast<double>(f.minX),
                             static_cast<double>(f.minY),
                             static_cast<double>(f.maxX),
                             static_cast<double>(f.maxY),
                             static_cast<double>(fieldFrameWidth(f)),
                             static_cast<double>(fieldFrameHeight(f))};
    for (long y = 0; y < height; ++y)
        for (long x = 0; x < width; ++x) r.push_back(velloraCoverageAt(f, x, y));
    for (long y = 0; y < height; ++y)
        for (long x = 0; x < width; ++x) r.push_back(velloraDistanceAt(f, x, y));
    return r;
}

// Windows code paths: the matte the host would fill: layer-sized, rows padded past the width.
template <typename Pixel>
std::vector<double> probeMatte(const std::vector<unsigned> &alpha, long width, long height,
                               const std::vector<long> &scan) {
    const long stride = width + 5;
    std::vector<Pixel> pixels(static_cast<size_t>(stride * height), Pixel{});
    for (long y = 0; y < height; ++y)
        for (long x = 0; x < width; ++x)
            pixels[static_cast<size_t>(y * stride + x)].alpha =
                static_cast<typename PixelTraits<Pixel>::Channel>(alpha[static_cast<size_t>(y * width + x)]);
    PF_LayerDef matte{};
    matte.data = reinterpret_cast<PF_PixelPtr>(pixels.data());
    matte.width = static_cast<A_long>(width);
    matte.height = static_cast<A_long>(height);
    matte.rowbytes = static_cast<A_long>(stride * static_cast<long>(sizeof(Pixel)));
    const PF_Rect rect = {static_cast<A_long>(scan[0]), static_cast<A_long>(scan[1]), static_cast<A_long>(scan[2]),
                          static_cast<A_long>(scan[3])};
    VelloraMaskField f;
    if (!velloraBuildMaskFieldFromMatte<Pixel>(matte, width, height, &f, rect)) return {};
    return probeResult(f, width, height);
}

// macOS code paths: the whole-layer coverage raster made from the matte's alpha.
std::vector<double> probeLayerCoverage(const std::vector<unsigned> &alpha, long width, long height, bool deep) {
    std::vector<double> coverage(alpha.size(), 0.0);
    for (size_t i = 0; i < alpha.size(); ++i)
        coverage[i] = deep ? std::min(1.0, alpha[i] * (1.0 / 32768)) : std::min(1.0, alpha[i] / 255.0);
    VelloraMaskField f;
    if (!velloraBuildMaskFieldFromAlpha(coverage, width, height, &f)) return {};
    return probeResult(f, width, height);
}

}  // namespace

extern const size_t kProbeScalars = 17;

// alpha: width x height values of the matte's alpha channel; scan: left, top, right, bottom of the
// rectangle searched for the mask (used by the Windows code paths only).
std::vector<double> probeMaskFieldFromMatte8(const std::vector<unsigned> &alpha, long width, long height,
                                             const std::vector<long> &scan) {
    if constexpr (kWindowsPaths)
        return probeMatte<PF_Pixel>(alpha, width, height, scan);
    else
        return probeLayerCoverage(alpha, width, height, false);
}

std::vector<double> probeMaskFieldFromMatte16(const std::vector<unsigned> &alpha, long width, long height,
                                              const std::vector<long> &scan) {
    if constexpr (kWindowsPaths)
        return probeMatte<PF_Pixel16>(alpha, width, height, scan);
    else
        return probeLayerCoverage(alpha, width, height, true);
}

// The whole-layer coverage handed to the alpha build directly.
std::vector<double> probeMaskFieldFromCoverage(const std::vector<double> &coverage, long width, long height) {
    VelloraMaskField f;
    if (!velloraBuildMaskFieldFromAlpha(coverage, width, height, &f)) return {};
    return probeResult(f, width, height);
}

VELLORA_NAMESPACE_END
