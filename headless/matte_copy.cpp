/*
 * Walks a world's pixels row by row and keeps just the alpha of each, so pixel (x, y) lands at
 * alpha[y * width + x].
 */
#include "headless/matte_copy.h"

#include <cstddef>

#include "headless/world.h"

namespace headless {

MatteCopy copyMatteAlpha(const PF_EffectWorld &world) {
    MatteCopy copy;
    copy.deep = isDeep(world);
    // Such a world gives size 0 and no alpha, yet deep is already set from its format.
    if (world.data == nullptr || world.width <= 0 || world.height <= 0) return copy;
    copy.width = world.width;
    copy.height = world.height;
    copy.alpha.reserve(static_cast<std::size_t>(world.width) * static_cast<std::size_t>(world.height));
    const unsigned char *base = reinterpret_cast<const unsigned char *>(world.data);
    for (A_long y = 0; y < world.height; ++y) {
        // Rows are stepped by rowbytes, which may be more than the pixels of a row take.
        const unsigned char *row = base + static_cast<std::size_t>(y) * static_cast<std::size_t>(world.rowbytes);
        for (A_long x = 0; x < world.width; ++x) {
            if (copy.deep)
                copy.alpha.push_back(reinterpret_cast<const PF_Pixel16 *>(row)[x].alpha);
            else
                copy.alpha.push_back(reinterpret_cast<const PF_Pixel *>(row)[x].alpha);
        }
    }
    return copy;
}

}  // namespace headless
