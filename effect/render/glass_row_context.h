// GlassRowContext: the values of one frame that every row of the glass kernel reads by reference.
// The render driver fills it on its stack; rows only read it.
#pragma once

#include "effect/frost/frost_roi.h"
#include "hostapi/host.h"
#include "effect/records/glass_info.h"
#include "effect/records/mask_field.h"
#include "effect/optics/depth_falloff.h"
#include "effect/render/axis_coordinate_tables.h"
#include "effect/render/shape_sine_memo.h"

VELLORA_NAMESPACE_BEGIN

template <typename Pixel>
struct GlassRowContext {
    PF_LayerDef &output;
    int xFirst;  // inclusive
    int xLast;   // inclusive
    const PF_LayerDef &input;
    const VelloraMaskField &field;
    const GlassInfo &info;
    double minExtent;
    double depthRamp;
    double glassScale;
    double splayAmount;
    FrostROI<Pixel> frost;  // empty pixels: the samples come from the input
    double colorAmount;
    double colorScale;  // 1 for 8-bit pixels, 32768 / 255 for 16-bit ones
    double lightCos;
    double lightSin;
    double bevel;  // the falloff scale; one value per frame
    // The Windows code paths' per-frame tables; the macOS code paths leave them null. Null buffer:
    // the falloff is smoothed from the field for each pixel instead.
    const DepthFalloffBuffer *falloffBuffer;
    const AxisCoordinateTables *axisTables;  // null or disabled: coordinates per pixel
    const ShapeSineMemo *sineMemo;           // null or empty: every sine computed
};

VELLORA_NAMESPACE_END
