/*
 * Fills a rectangle of a world with one colour, using a single template for both pixel depths. The
 * two suite entries go through hostCall, which finds the live command, counts the call and applies
 * faults before any pixel is touched. The table holding them is built on first use and shared by
 * every host.
 */
#include "headless/fill_matte.h"

#include "headless/unimplemented_slots.h"

#include <algorithm>

#include "headless/host_call.h"
#include "headless/raster/row_bands.h"
#include "headless/world.h"
#include "hostapi/pixel_traits.h"

namespace headless {

namespace {

template <typename Pixel>
PF_Err fillWorld(const Pixel *color, const PF_Rect *rect, PF_EffectWorld *world) {
    if (world == nullptr) return PF_Err_BAD_CALLBACK_PARAM;
    if (isDeep(*world) != PixelTraits<Pixel>::kDeep) return PF_Err_BAD_CALLBACK_PARAM;
    const Pixel value = color ? *color : Pixel{};
    // Clipping keeps the writes inside the world: on a world 16 wide, a rectangle from -5 to 20
    // becomes 0 to 16.
    PF_Rect area = rect ? *rect : PF_Rect{0, 0, world->width, world->height};
    area.left = std::max<A_long>(area.left, 0);
    area.top = std::max<A_long>(area.top, 0);
    area.right = std::min<A_long>(area.right, world->width);
    area.bottom = std::min<A_long>(area.bottom, world->height);
    // Tested before the data pointer, so an empty fill succeeds even on a world without pixels.
    if (area.right <= area.left || area.bottom <= area.top) return PF_Err_NONE;
    if (world->data == nullptr) return PF_Err_BAD_CALLBACK_PARAM;
    const std::size_t bytes = sizeof(Pixel) * static_cast<std::size_t>(area.right - area.left) *
                              static_cast<std::size_t>(area.bottom - area.top);
    // Bands cover separate rows, and each row is located through rowbytes, so padding after the
    // last pixel is left untouched.
    forRowBands(area.top, area.bottom, bytes, [&](long first, long end) {
        for (long y = first; y < end; ++y) {
            Pixel *row = pixelAt<Pixel>(world->data, world->rowbytes, 0, static_cast<A_long>(y));
            std::fill(row + area.left, row + area.right, value);
        }
    });
    return PF_Err_NONE;
}

PF_Err fill8(PF_ProgPtr ref, const PF_Pixel *color, const PF_Rect *rect, PF_EffectWorld *world) {
    return hostCall(ref, "fill", [&](HostCall &) { return fillWorld(color, rect, world); });
}

PF_Err fill16(PF_ProgPtr ref, const PF_Pixel16 *color, const PF_Rect *rect, PF_EffectWorld *world) {
    return hostCall(ref, "fill16", [&](HostCall &) { return fillWorld(color, rect, world); });
}

PF_FillMatteSuite2 makeFillMatteSuite() {
    PF_FillMatteSuite2 suite{};
    // Placeholders fill the five entries starting at fill_float; the two served functions are set
    // separately below.
    fillUnimplementedSlots(&suite.fill_float, 5, "PF Fill Matte Suite", 2);
    suite.fill = fill8;
    suite.fill16 = fill16;
    return suite;
}

}  // namespace

const PF_FillMatteSuite2 &fillMatteSuite() {
    // A local static is initialised once even when threads race here, and its address stays valid
    // for later callers.
    static const PF_FillMatteSuite2 suite = makeFillMatteSuite();
    return suite;
}

}  // namespace headless
