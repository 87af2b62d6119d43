#include "effect/render/glass_region.h"

VELLORA_NAMESPACE_BEGIN

GlassRegion computeGlassRegion(const VelloraMaskField &field, long outputWidth, long outputHeight) {
    GlassRegion region;
    // A box that starts at column or row 1 or 2 also starts the region at 0.
    region.xFirst = static_cast<int>(field.minX >= 3 ? field.minX - 2 : 0);
    region.xLast = static_cast<int>(field.maxX + 2 < outputWidth ? field.maxX + 2 : outputWidth - 1);
    region.yFirst = static_cast<int>(field.minY >= 3 ? field.minY - 2 : 0);
    region.yEnd = static_cast<int>(field.maxY + 2 < outputHeight ? field.maxY + 3 : outputHeight);
    return region;
}

VELLORA_NAMESPACE_END
