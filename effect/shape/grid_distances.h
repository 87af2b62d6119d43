// Inside distances on a reduced grid, counted as the layer's own pixels count them.
//
// The distance transform gives the first inside pixel of any grid 1 and adds 1 per pixel inwards, so
// a pixel's distance is about its centre's depth below the outline plus one pixel. At full resolution
// that pixel is a layer pixel; on a grid of n times coarser pixels it is n layer pixels, and every
// depth the shading reads (rim, falloff, light stroke) would sit n - 1 layer pixels deeper than in the
// frame the preview stands for. Taking 1 - 1/n of a grid pixel off each inside distance puts them
// back where the layer pixels have them. At full resolution nothing changes.
#pragma once

#include "effect/records/mask_field.h"
#include "effect/records/render_scale.h"

VELLORA_NAMESPACE_BEGIN

// Every inside distance and the largest one, less 1 - grid.length grid pixels; inside distances stay
// above 0 (they were at least 1).
void alignGridDistances(VelloraMaskField &field, const RenderScale &grid);

VELLORA_NAMESPACE_END
