// The grid a render draws on, against the layer's own pixels. At a reduced resolution (the host's
// Half, Third, Quarter previews) the worlds hold every n-th pixel of the layer, and every length the
// effect measures in layer pixels (the controls' reaches and widths, the refraction's displacements,
// the frost's blur) must be drawn n times shorter to look as it does at full resolution.
#pragma once

#include <cmath>

#include "hostapi/host.h"
#include "effect/variant/code_paths.h"

VELLORA_NAMESPACE_BEGIN

struct RenderScale {
    // Grid pixels per layer pixel (in_data->downsample_x / _y): 1 at full resolution, 0.5 at Half.
    double x = 1.0;
    double y = 1.0;
    // The same for lengths that have no direction (a rim's width, a blur's radius): the geometric
    // mean of x and y, which is x when the two agree.
    double length = 1.0;
    // The factors as the host gives them, num / den, for mapping grid pixels to layer pixels exactly.
    A_long numX = 1;
    A_u_long denX = 1;
    A_long numY = 1;
    A_u_long denY = 1;
};

// From the host's downsample factors. A factor the host cannot mean (num or den not above 0, or
// above 1) counts as full resolution.
RenderScale renderScaleOf(const PF_RationalScale &downsampleX, const PF_RationalScale &downsampleY);

// How many layer pixels one grid pixel spans, as a whole number (1 at full resolution, 2 at Half);
// lengths without direction, so from the geometric mean of the two factors.
inline int layerPixelsAcross(const RenderScale &scale) {
    return scale.length < 1.0 ? static_cast<int>(std::lround(1.0 / scale.length)) : 1;
}

// The layer pixel that grid pixel i stands for: the first of the layer pixels it covers,
// floor(i x den / num).
inline long layerPixelOf(long i, A_long num, A_u_long den) {
    const long long scaled = static_cast<long long>(i) * static_cast<long long>(den);
    const long long q = scaled / num;
    return static_cast<long>(q * num > scaled ? q - 1 : q);
}

VELLORA_NAMESPACE_END
