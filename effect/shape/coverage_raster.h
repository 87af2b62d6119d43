// The macOS code paths' coverage raster: the whole scan-converted matte as coverage in [0, 1], one
// double per layer pixel, row-major.
#pragma once

#include <algorithm>
#include <vector>

#include "hostapi/pixel_traits.h"
#include "effect/memory/scratch_vectors.h"
#include "effect/variant/code_paths.h"

VELLORA_NAMESPACE_BEGIN

// The two depths scale differently (a division by 255, a product with 1/32768) and the results are
// compared bit for bit with the Windows code paths, so each keeps its own form.
inline double alphaCoverage(const PF_Pixel &p) { return std::min(1.0, p.alpha / 255.0); }
inline double alphaCoverage(const PF_Pixel16 &p) { return std::min(1.0, p.alpha * (1 / 32768.0)); }

// width x height values (the layer size); pixels the matte does not reach are 0. The raster comes
// from the scratch shelf: give it back once the field is built.
template <typename Pixel>
RasterVector<double> matteCoverageRaster(const PF_LayerDef &matte, long width, long height) {
    if (width <= 0 || height <= 0) return {};
    RasterVector<double> raster = takeScratchVector<double>(static_cast<size_t>(width) * static_cast<size_t>(height));
    const long rows = matte.data == nullptr ? 0 : std::min<long>(height, matte.height);
    const long columns = std::max<long>(std::min<long>(width, matte.width), 0);
    for (long y = 0; y < height; ++y) {
        double *out = raster.data() + static_cast<size_t>(y) * static_cast<size_t>(width);
        long x = 0;
        if (y < rows) {
            const Pixel *row = pixelAt<Pixel>(static_cast<const void *>(matte.data), matte.rowbytes, 0, y);
            for (; x < columns; ++x) out[x] = alphaCoverage(row[x]);
        }
        std::fill(out + x, out + width, 0.0);
    }
    return raster;
}

VELLORA_NAMESPACE_END
