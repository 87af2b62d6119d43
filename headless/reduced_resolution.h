// Rendering at a reduced resolution, as the host does for its Half, Third and Quarter previews: the
// layer is reduced by a box filter to 1/n of its size in each direction, and the effect renders
// into worlds of that size with in_data->downsample_x / _y set to 1/n.
//
// Sizes round up: a layer of w pixels gives ceil(w / n) columns, the last of which stands for the
// w - n * (ceil(w / n) - 1) columns that are left (fewer than n when n does not divide w). Reduced
// pixel (i, j) is the mean of the layer pixels [i n, i n + n) x [j n, j n + n) that exist, rounded
// to the nearest channel value (halves up), every channel alike (no premultiplication).
#pragma once

#include <memory>

#include "headless/render_request.h"
#include "headless/world.h"
#include "hostapi/effect_api.h"

namespace headless {

// True for 1/1: the layer is handed over as it is.
bool isFullResolution(const PF_RationalScale &scale);

// Whether this host can render at the factor: 1/n for n from 1 to kMaxReduction.
constexpr A_u_long kMaxReduction = 64;
bool supportedReduction(const PF_RationalScale &scale);

// ceil(size / n) for the factor 1/n.
A_long reducedSize(A_long size, const PF_RationalScale &scale);

// A new output world for a render of a layer of that size at the request's resolution; its pixels
// are left unset (the effect starts from the host's copy of the input).
std::shared_ptr<World> outputWorldFor(const RenderRequest &request, A_long layerWidth, A_long layerHeight, bool deep);

// The layer reduced by the two factors (std::invalid_argument for a factor this host cannot use).
std::unique_ptr<World> reducedWorld(const World &layer, const PF_RationalScale &scaleX,
                                    const PF_RationalScale &scaleY);

}  // namespace headless
