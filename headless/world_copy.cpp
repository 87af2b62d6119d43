/*
 * Copies a rectangle of pixels between two world records row by row, after checking depth, bounds
 * and size. Each record's own stride is used to find its rows, so the two may be padded
 * differently. Rows are shared out in bands unless both records point at the same pixels.
 */
#include "headless/world_copy.h"

#include <cstring>

#include "headless/raster/row_bands.h"
#include "headless/world.h"

namespace headless {

// Right and bottom are exclusive, so a world 4 wide accepts right = 4 and also the empty span left
// = right = 4.
bool rectInside(const PF_Rect &rect, const PF_EffectWorld &world) {
    return rect.left >= 0 && rect.top >= 0 && rect.left <= rect.right && rect.top <= rect.bottom &&
           rect.right <= world.width && rect.bottom <= world.height;
}

namespace {

PF_Rect wholeWorld(const PF_EffectWorld &world) { return PF_Rect{0, 0, world.width, world.height}; }

unsigned char *rowStart(const PF_EffectWorld &world, A_long x, A_long y) {
    // Widened before multiplying: row 20000 at a stride of 131072 starts at byte 2621440000, more
    // than A_long holds.
    return reinterpret_cast<unsigned char *>(world.data) + static_cast<long long>(y) * world.rowbytes +
           static_cast<long long>(x) * static_cast<long long>(bytesPerPixel(world));
}

}  // namespace

PF_Err copyWorldPixels(const PF_EffectWorld &src, PF_EffectWorld &dst, const PF_Rect *src_rect,
                       const PF_Rect *dst_rect) {
    const PF_Rect from = src_rect ? *src_rect : wholeWorld(src);
    const PF_Rect to = dst_rect ? *dst_rect : wholeWorld(dst);
    if (isDeep(src) != isDeep(dst)) return PF_Err_BAD_CALLBACK_PARAM;
    if (!rectInside(from, src) || !rectInside(to, dst)) return PF_Err_BAD_CALLBACK_PARAM;
    const A_long width = from.right - from.left;
    const A_long height = from.bottom - from.top;
    if (width != to.right - to.left || height != to.bottom - to.top) return PF_Err_BAD_CALLBACK_PARAM;
    // Comes before the null check because a world without area has null data, and copying nothing
    // from it succeeds.
    if (width == 0 || height == 0) return PF_Err_NONE;
    if (src.data == nullptr || dst.data == nullptr) return PF_Err_BAD_CALLBACK_PARAM;
    // Covers the rectangle's pixels without padding, so the guard pattern in the destination's
    // padding survives a copy.
    const std::size_t rowBytes = static_cast<std::size_t>(width) * bytesPerPixel(src);
    auto copyRows = [&](long first, long end) {
        for (long row = first; row < end; ++row) {
            // memmove: a module may copy a world onto itself.
            const A_long r = static_cast<A_long>(row);
            std::memmove(rowStart(dst, to.left, to.top + r), rowStart(src, from.left, from.top + r), rowBytes);
        }
    };
    // Rows of one world copied onto itself may overlap one another: those keep to one thread.
    if (src.data == dst.data)
        copyRows(0, height);
    else
        forRowBands(0, height, rowBytes * static_cast<std::size_t>(height), copyRows);
    return PF_Err_NONE;
}

}  // namespace headless
