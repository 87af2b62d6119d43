// The render driver: draws the glass of one frame over the output, which already holds a copy of
// the input. Only the shape's bounding box grown by 2 pixels is touched.
#pragma once

#include "hostapi/host.h"
#include "effect/records/glass_info.h"
#include "effect/records/mask_field.h"

VELLORA_NAMESPACE_BEGIN

void render8(const PF_LayerDef &input, PF_LayerDef &output, const GlassInfo &info,
             const VelloraMaskField &field);
void render16(const PF_LayerDef &input, PF_LayerDef &output, const GlassInfo &info,
              const VelloraMaskField &field);

VELLORA_NAMESPACE_END
