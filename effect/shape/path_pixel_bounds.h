// The part of the layer a mask outline can touch, so that the Windows code paths fill and
// scan-convert only there.
#pragma once

#include "hostapi/host.h"
#include "effect/variant/code_paths.h"

VELLORA_NAMESPACE_BEGIN

// The outline's layer coordinates are scaled to the output's grid by the downsample factors.
// Each Bezier segment lies inside the hull of its two vertices and their handles, so the box of all
// vertices and handle ends, grown by 6 pixels for the anti-aliased edge (right and bottom
// exclusive) and clipped to the output, holds the whole outline. False, leaving rect alone, without
// an outline or segments, for an empty output, when the host cannot deliver a vertex, when a
// coordinate is not finite or lies beyond 1e8 pixels, or when nothing of the box is left.
bool pathPixelBounds(const PF_InData *in_data, const PF_PathDataSuite1 &pathData,
                     PF_PathOutlinePtr outline, A_long segmentCount, const PF_LayerDef &output,
                     PF_Rect &rect);

VELLORA_NAMESPACE_END
