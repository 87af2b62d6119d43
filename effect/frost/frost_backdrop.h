// The frost backdrop: the rectangle of the input that the glass can reach, copied and blurred.
#pragma once

#include "effect/frost/frost_roi.h"
#include "hostapi/host.h"
#include "effect/records/glass_info.h"
#include "effect/records/mask_field.h"

VELLORA_NAMESPACE_BEGIN

// Fills out with the blurred copy of the glass's bounding box grown by the reach of the refraction
// and of the blur. A missing or empty input leaves out untouched (no frost).
template <typename T, typename C>
void buildBoxBlurROI(PF_LayerDef *input, const VelloraMaskField &field, const GlassInfo &info,
                     int radius, FrostROI<T> *out);

VELLORA_NAMESPACE_END
