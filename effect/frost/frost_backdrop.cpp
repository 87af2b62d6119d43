#include "effect/frost/frost_backdrop.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "effect/frost/box_blur.h"
#include "effect/frost/frost_margin.h"
#include "hostapi/pixel_traits.h"
#include "effect/memory/scratch_vectors.h"
#include "effect/parallel/loop_interrupt.h"
#include "effect/parallel/parallel_for.h"

VELLORA_NAMESPACE_BEGIN

namespace {

// Must equal kBlurPasses in frost_margin.cpp, which widens the margin by that many radii; with
// more passes here, the blur would reach past the copied pixels.
constexpr long kFrostPasses = 3;
constexpr long kCopyGrain = 131072;

// A bound of the backdrop on an axis of `size` pixels: never before the first pixel, never past
// the last.
int32_t boundOnAxis(double position, long size) {
    // The limit is applied while the value is still a double, so a huge position cannot overflow
    // the conversion; fractions are cut off, 40.7 giving 40.
    if (position < 0) return 0;
    return static_cast<int32_t>(std::min(static_cast<double>(size - 1), position));
}

template <typename T>
void placeBackdrop(const VelloraMaskField &field, int margin, long width, long height, FrostROI<T> *out) {
    // Both bounds are inclusive, hence the + 1 in the sizes. With minX 50, maxX 149, margin 40 and
    // a layer 160 wide, left is 10, right is 159 and the width 150. Converting to double first
    // keeps a very large margin from overflowing the sum.
    out->left = boundOnAxis(static_cast<double>(field.minX) - margin, width);
    out->top = boundOnAxis(static_cast<double>(field.minY) - margin, height);
    const int32_t right = boundOnAxis(static_cast<double>(field.maxX) + margin, width);
    const int32_t bottom = boundOnAxis(static_cast<double>(field.maxY) + margin, height);
    out->width = right - out->left + 1;
    out->height = bottom - out->top + 1;
}

template <typename T>
void copyBackdrop(const PF_LayerDef &input, FrostROI<T> *out) {
    // Copied row by row because input rows lie rowbytes apart, while the backdrop's rows follow
    // each other without gaps.
    velloraParallelFor(0, out->height, out->width, kCopyGrain, [&](long row) {
        const T *src =
            pixelAt<T>(static_cast<const void *>(input.data), input.rowbytes, out->left, out->top + row);
        T *dst = out->pixels.data() + static_cast<std::ptrdiff_t>(row) * out->width;
        std::memcpy(dst, src, static_cast<std::size_t>(out->width) * sizeof(T));
    });
}

}  // namespace

template <typename T, typename C>
void buildBoxBlurROI(PF_LayerDef *input, const VelloraMaskField &field, const GlassInfo &info, int radius,
                     FrostROI<T> *out) {
    if (input == nullptr || out == nullptr || input->data == nullptr || input->width < 1 || input->height < 1)
        return;
    const int r = frostBlurRadius(radius);
    placeBackdrop(field, frostMargin(field, info, r), input->width, input->height, out);
    // An inverted rectangle (only reachable with controls outside their ranges) gets no pixels
    // rather than a size that wraps around.
    const bool filled = out->width >= 1 && out->height >= 1;
    // Every pixel is copied below, so the vector is sized without being cleared.
    resizeScratchVector(out->pixels,
                        filled ? static_cast<std::size_t>(out->width) * static_cast<std::size_t>(out->height) : 0);
    if (!filled) return;
    velloraCheckInterruptStep(0, 0);  // the copy is the backdrop's least part; the blur has the rest
    copyBackdrop(*input, out);
    velloraFrostBoxBlur<T, C, long long>(&out->pixels, out->width, out->height, r, kFrostPasses);
}

template void buildBoxBlurROI<PF_Pixel, unsigned char>(PF_LayerDef *, const VelloraMaskField &,
                                                       const GlassInfo &, int, FrostROI<PF_Pixel> *);
template void buildBoxBlurROI<PF_Pixel16, unsigned short>(PF_LayerDef *, const VelloraMaskField &,
                                                          const GlassInfo &, int, FrostROI<PF_Pixel16> *);

VELLORA_NAMESPACE_END
