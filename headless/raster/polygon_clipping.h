// Clips a closed polygon to an axis-aligned region, keeping the winding number of every point inside
// the region (outside excursions collapse onto the region's border). The scan converter works on the
// clipped polygon so that coordinates far outside the layer never reach its arithmetic.
#pragma once

#include "headless/raster/outline_flattening.h"

namespace headless {

OutlinePolygon clipPolygonToRegion(const OutlinePolygon &polygon, const OutlineRegion &region);

}  // namespace headless
