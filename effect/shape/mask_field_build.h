// Building a VelloraMaskField from a coverage raster or (Windows code paths) from the matte world
// the host scan-converted the mask into.
#pragma once

#include <vector>

#include "hostapi/host.h"
#include "effect/records/mask_field.h"

VELLORA_NAMESPACE_BEGIN

// coverage: width x height values, row-major. Returns false, leaving out untouched, for malformed
// input (null out, a size <= 0, a vector of the wrong length), and false when no pixel is solid
// (coverage > 0.01).
// The raster's top-left pixel lies at (originX, originY) of a frameWidth x frameHeight layer; a
// frame size <= 0 means the raster's own size. The macOS code paths' fields cover the whole layer
// and have no placement to store, so there any other placement returns false too.
bool velloraBuildMaskFieldFromAlpha(const std::vector<double> &coverage, long width, long height,
                                    VelloraMaskField *out, long originX = 0, long originY = 0,
                                    long frameWidth = 0, long frameHeight = 0);
// The same from a field's own kind of raster (the macOS code paths take the scratch shelf's,
// effect/shape/coverage_raster.h).
bool velloraBuildMaskFieldFromAlpha(const RasterVector<double> &coverage, long width, long height,
                                    VelloraMaskField *out, long originX = 0, long originY = 0,
                                    long frameWidth = 0, long frameHeight = 0);

// Windows code paths. matte: a layer-sized world of Pixel (PF_Pixel or PF_Pixel16) whose alpha
// holds the mask; only scanRect (right and bottom exclusive) is searched for it. The raster covers
// the non-zero alpha grown by 6 pixels, clipped to the layer.
template <typename Pixel>
bool velloraBuildMaskFieldFromMatte(const PF_LayerDef &matte, long frameWidth, long frameHeight,
                                    VelloraMaskField *out, const PF_Rect &scanRect);

// Hands a field's two rasters to the scratch shelf (effect/memory/scratch_vectors.h) once no one reads
// the field any more, so that the next field built takes them instead of fresh memory.
void recycleFieldRasters(VelloraMaskField &field);

VELLORA_NAMESPACE_END
