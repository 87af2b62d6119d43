#include "effect/frost/box_blur.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>

#include "effect/frost/box_blur_line.h"
#include "effect/frost/box_blur_row_sums.h"
#include "effect/frost/box_blur_tile.h"
#include "effect/frost/floor_division.h"
#include "effect/memory/scratch_vectors.h"
#include "effect/parallel/loop_interrupt.h"
#include "effect/parallel/parallel_for.h"
#include "effect/variant/wide_vectors.h"

VELLORA_NAMESPACE_BEGIN

namespace {

constexpr long kMinRadius = 1;
// This bound also serves ReciprocalDivision32, which needs sums below 2^24: 401 x 32768 = 13139968
// fits, while a radius of 256 would give 513 x 32768 = 16809984 and break its exactness.
constexpr long kMaxRadius = 200;

// Windows code paths: 8-bit windows up to 2 x 128 + 1 pixels sum to at most 257 x 255 = 65535.
constexpr long kMaxNarrowRadius = 128;
constexpr long kBlurGrain = kWindowsPaths ? 32768 : 131072;

// Compares by remainder and quotient, so width x height is never formed and cannot overflow. For 4
// x 3, a size of 12 passes (12 % 4 = 0, 12 / 4 = 3) and 13 fails on the remainder. The first test
// keeps zero out of the divisions and negative values out of the casts; an empty image fails
// because its quotient 0 is no valid height.
bool holdsImage(std::size_t size, long width, long height) {
    if (width < 1 || height < 1) return false;
    return size % static_cast<std::size_t>(width) == 0 &&
           size / static_cast<std::size_t>(width) == static_cast<std::size_t>(height);
}

// Zero and negative radii become 1, so the radius cannot switch the blur off; only a pass count
// below 1 does that.
long clampRadius(long radius) {
    return radius < kMinRadius ? kMinRadius : (radius > kMaxRadius ? kMaxRadius : radius);
}

// Windows code paths: one row of the horizontal pass and one tile of the vertical pass, each also
// compiled for wide vector lanes (effect/variant/wide_vectors.h).
template <typename Pixel, typename Channel, typename Sum, typename Division>
void blurRow(const Pixel *in, Pixel *out, long width, long radius, const Division &divide,
             std::make_unsigned_t<Sum> *running) {
    boxBlurRowByRunningSums<Pixel, Channel, Sum>(in, out, width, radius, divide, running);
}

template <typename Pixel, typename Channel, typename Sum, typename Division>
void blurTile(const Pixel *in, Pixel *out, long width, long height, long tile, long radius, const Division &divide) {
    boxBlurColumnTile<Pixel, Channel, Sum>(in, out, width, height, tile, radius, divide);
}

#if VELLORA_HAS_WIDE_VECTOR_CODE
// Keep the bodies of the wide copies the same as those of blurRow and blurTile: which one runs is
// decided at run time, and the pixels must not depend on it.
template <typename Pixel, typename Channel, typename Sum, typename Division>
VELLORA_WIDE_VECTOR_CODE void wideBlurRow(const Pixel *in, Pixel *out, long width, long radius,
                                          const Division &divide, std::make_unsigned_t<Sum> *running) {
    boxBlurRowByRunningSums<Pixel, Channel, Sum>(in, out, width, radius, divide, running);
}

template <typename Pixel, typename Channel, typename Sum, typename Division>
VELLORA_WIDE_VECTOR_CODE void wideBlurTile(const Pixel *in, Pixel *out, long width, long height, long tile,
                                           long radius, const Division &divide) {
    boxBlurColumnTile<Pixel, Channel, Sum>(in, out, width, height, tile, radius, divide);
}
#endif

// Windows code paths: one row by running sums in narrow lanes, on the wide copy where it may run.
template <typename Pixel, typename Channel, typename Sum, typename Division>
void runningSumsRow(const Pixel *in, Pixel *out, long width, long radius, const Division &divide, bool wide) {
    // Scratch for the row's running sums, left uninitialised: every lane is written first.
    std::unique_ptr<std::make_unsigned_t<Sum>[]> running(
        new std::make_unsigned_t<Sum>[boxRowRunningLanes(width, radius)]);
#if VELLORA_HAS_WIDE_VECTOR_CODE
    if (wide) {
        wideBlurRow<Pixel, Channel, Sum>(in, out, width, radius, divide, running.get());
        return;
    }
#else
    (void)wide;
#endif
    blurRow<Pixel, Channel, Sum>(in, out, width, radius, divide, running.get());
}

// in and out must be different images: boxBlurLine still reads pixels behind the one it has just
// written, and those must be the unblurred ones.
template <typename Pixel, typename Channel, typename Sum, typename Division>
void horizontalPass(const Pixel *in, Pixel *out, long width, long height, long radius,
                    const Division &divide) {
    if constexpr (kWindowsPaths) {
        const bool wide = velloraWideVectors();
        velloraParallelFor(0, height, width, kBlurGrain, [&](long y) {
            // The product is formed in ptrdiff_t because long has 32 bits on Windows, too few for
            // the pixel offsets of a very large image.
            const std::ptrdiff_t offset = static_cast<std::ptrdiff_t>(y) * width;
            runningSumsRow<Pixel, Channel, Sum>(in + offset, out + offset, width, radius, divide, wide);
        });
    } else {
        velloraParallelFor(0, height, width, kBlurGrain, [&](long y) {
            const std::ptrdiff_t offset = static_cast<std::ptrdiff_t>(y) * width;
            boxBlurLine<Pixel, Channel, Sum>(in + offset, out + offset, width, 1, radius, divide);
        });
    }
}

template <typename Pixel, typename Channel, typename Sum, typename Division>
void verticalPass(const Pixel *in, Pixel *out, long width, long height, long radius, const Division &divide) {
    if constexpr (kWindowsPaths) {
        const bool wide = velloraWideVectors();
        // The items are tiles of 64 columns: a width of 130 gives (130 + 63) / 64 = 3 tiles
        // starting at columns 0, 64 and 128, the last only 2 columns wide. The cost passed per
        // item is that of a full tile, even for a narrower last one.
        velloraParallelFor(0, boxBlurTileCount(width), kBoxBlurTileColumns * height, kBlurGrain, [&](long tile) {
#if VELLORA_HAS_WIDE_VECTOR_CODE
            if (wide) {
                wideBlurTile<Pixel, Channel, Sum>(in, out, width, height, tile, radius, divide);
                return;
            }
#endif
            blurTile<Pixel, Channel, Sum>(in, out, width, height, tile, radius, divide);
        });
    } else {
        // Each column is a line of height pixels whose neighbours lie width pixels apart, hence
        // the swapped count and stride compared with the horizontal pass.
        velloraParallelFor(0, width, height, kBlurGrain, [&](long x) {
            boxBlurLine<Pixel, Channel, Sum>(in + x, out + x, height, width, radius, divide);
        });
    }
}

template <typename Pixel, typename Channel, typename Sum, typename Division>
void blurPasses(Pixel *image, std::size_t size, long width, long height, long radius, long passes,
                const Division &divide) {
    // Each horizontal pass writes every pixel of the scratch image before the vertical pass reads it.
    // The scratch goes back to the shelf however the passes end (a stopped render among them).
    RasterVector<Pixel> scratch = takeScratchVector<Pixel>(size);
    const ScratchVectorReturn<Pixel> shelved{scratch};
    const double steps = 2.0 * static_cast<double>(passes);
    for (long pass = 0; pass < passes; ++pass) {
        velloraCheckInterruptStep((2 * pass) / steps, (2 * pass + 1) / steps);
        horizontalPass<Pixel, Channel, Sum>(image, scratch.data(), width, height, radius, divide);
        velloraCheckInterruptStep((2 * pass + 1) / steps, (2 * pass + 2) / steps);
        verticalPass<Pixel, Channel, Sum>(scratch.data(), image, width, height, radius, divide);
    }
}

}  // namespace

// The macOS paths hold the sums in the caller's Sum. The Windows paths keep the same call but hold
// them in the narrowest type their bound allows (16-bit lanes carry twice as many channels per
// vector as 32-bit ones): unsigned 16 bits for 8-bit pixels up to radius 128, else 32 bits, since
// (2 x 200 + 1) x 32768 is far below 2^31.
template <typename Pixel, typename Channel, typename Sum>
void blurInPlace(Pixel *image, std::size_t size, long width, long height, long radius, long passes) {
    if (image == nullptr || !holdsImage(size, width, height)) return;
    const long r = clampRadius(radius);
    const long window = 2 * r + 1;
    if constexpr (kWindowsPaths) {
        // Pixels with 16-bit channels never take the narrow path: even the smallest window, 3
        // pixels of 32768, sums to 98304, beyond 16 bits.
        if constexpr (sizeof(Channel) == 1) {
            // One step further would overflow: radius 129 makes a window of 259, and 259 x 255 =
            // 66045 no longer fits an unsigned 16-bit lane.
            if (r <= kMaxNarrowRadius) {
                blurPasses<Pixel, Channel, uint16_t>(image, size, width, height, r, passes,
                                                     ReciprocalDivision16(window));
                return;
            }
        }
        blurPasses<Pixel, Channel, int32_t>(image, size, width, height, r, passes, ReciprocalDivision32(window));
    } else {
        blurPasses<Pixel, Channel, Sum>(image, size, width, height, r, passes, ExactWindowDivision<Sum>(window));
    }
}

template <typename Pixel, typename Channel, typename Sum>
void velloraFrostBoxBlur(std::vector<Pixel> *image, long width, long height, long radius, long passes) {
    if (image != nullptr) blurInPlace<Pixel, Channel, Sum>(image->data(), image->size(), width, height, radius, passes);
}

template <typename Pixel, typename Channel, typename Sum>
void velloraFrostBoxBlur(RasterVector<Pixel> *image, long width, long height, long radius, long passes) {
    if (image != nullptr) blurInPlace<Pixel, Channel, Sum>(image->data(), image->size(), width, height, radius, passes);
}

// The template bodies live in this source file, so callers elsewhere can link only against the
// combinations instantiated here; a new pixel, sum or container type needs its own line.
template void velloraFrostBoxBlur<PF_Pixel, unsigned char, long long>(std::vector<PF_Pixel> *, long, long,
                                                                      long, long);
template void velloraFrostBoxBlur<PF_Pixel16, unsigned short, long long>(std::vector<PF_Pixel16> *, long,
                                                                         long, long, long);
template void velloraFrostBoxBlur<PF_Pixel, unsigned char, long long>(RasterVector<PF_Pixel> *, long, long,
                                                                      long, long);
template void velloraFrostBoxBlur<PF_Pixel16, unsigned short, long long>(RasterVector<PF_Pixel16> *, long,
                                                                         long, long, long);

VELLORA_NAMESPACE_END
