// Inside distances and extents on a reduced grid, counted as the layer's own pixels count them.
//
// The distance transform gives the first inside pixel of any grid 1 and adds 1 per pixel inwards:
// a pixel's distance is its centre's depth below the outline rounded up past the half pixel. At
// full resolution those are layer pixels, and the preview must show the mean of what the layer
// pixels under each grid pixel show. So on a grid n times coarser each inside pixel gets the mean of
// the distances its n layer pixels across would get at full resolution, found from its centre's
// depth below the outline (the edge pixels' coverage says where the outline crosses them, and the
// depth grows inwards from there as the distance does). Extents count every pixel they span whole,
// and lose the extra width a coarser pixel adds. At full resolution nothing changes.
#pragma once

#include "effect/records/mask_field.h"
#include "effect/records/render_scale.h"

VELLORA_NAMESPACE_BEGIN

// In grid pixels, as before; inside distances stay above 0.
void alignGridDistances(VelloraMaskField &field, const RenderScale &grid);

// The mean of the full-resolution distances of the `across` layer pixels whose middle lies `depth`
// layer pixels below the outline (pixels outside count 0); a depth within `tolerance` of a layer
// pixel's border counts as on it.
double layerMeanDistance(double depth, int across, double tolerance);

VELLORA_NAMESPACE_END
