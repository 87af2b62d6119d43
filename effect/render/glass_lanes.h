// The glass pixels of a row are shaded in batches, one step of the formulas at a time over the whole
// batch, with one array per quantity. A step of plain arithmetic is then a short loop the compiler
// spreads over vector lanes (which compute exactly what scalar code does), and the steps that read
// images or call the sine keep the processor busy with neighbouring pixels while one waits. Every
// pixel goes through the operations of the per-pixel formulas in their order.
#pragma once

#include <cstdint>

#include "hostapi/pixel_traits.h"
#include "effect/variant/code_paths.h"

VELLORA_NAMESPACE_BEGIN

constexpr int kGlassLanes = 64;

struct GlassLanes {
    int count = 0;  // pixels in the batch
    int y = 0;      // their row
    int column[kGlassLanes];
    uint32_t noise[kGlassLanes];  // grain hash in [0, 65535]
    // the input pixel's channels
    double srcAlpha[kGlassLanes];
    double srcRed[kGlassLanes];
    double srcGreen[kGlassLanes];
    double srcBlue[kGlassLanes];
    // depth and lens
    double cov[kGlassLanes];
    double insideDist[kGlassLanes];
    double falloff[kGlassLanes];
    double lensDepth[kGlassLanes];
    double nx[kGlassLanes];
    double ny[kGlassLanes];
    // shape coordinates, clamped to [-1, 1], and their sines
    double uc[kGlassLanes];
    double vc[kGlassLanes];
    double sinU[kGlassLanes];
    double sinV[kGlassLanes];
    // refraction
    double rimTint[kGlassLanes];
    double channelMix[kGlassLanes];
    double dispersionShift[kGlassLanes];
    double sampleX[kGlassLanes];
    double sampleY[kGlassLanes];
    // colour
    double colorR[kGlassLanes];
    double colorG[kGlassLanes];
    double colorB[kGlassLanes];
    double lightDistance[kGlassLanes];

    // Adds a glass pixel at column x; false when the batch is full afterwards.
    template <typename Pixel>
    bool add(int x, double coverage, const Pixel &src, uint32_t grain) {
        column[count] = x;
        cov[count] = coverage;
        srcAlpha[count] = src.alpha;
        srcRed[count] = src.red;
        srcGreen[count] = src.green;
        srcBlue[count] = src.blue;
        noise[count] = grain;
        return ++count < kGlassLanes;
    }
};

VELLORA_NAMESPACE_END
