// The glass row kernel: draws the glass into one output row, columns xFirst to xLast of the
// context. EdgeFocus selects the variant that weakens the inner refraction away from the edge;
// the plain variant never runs that step.
#pragma once

#include "effect/render/glass_row_context.h"

VELLORA_NAMESPACE_BEGIN

template <bool EdgeFocus>
void render8Impl(const GlassRowContext<PF_Pixel> &ctx, int y);

template <bool EdgeFocus>
void render16Impl(const GlassRowContext<PF_Pixel16> &ctx, int y);

VELLORA_NAMESPACE_END
