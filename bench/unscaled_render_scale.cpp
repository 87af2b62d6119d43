// For the preview benchmark only: a render scale that ignores the host's downsample factors, so that
// a module built with it draws every length in grid pixels, as the effect did before it scaled
// them. It takes the place of effect/params/render_scale.cpp in that one test module.
#include "effect/records/render_scale.h"

VELLORA_NAMESPACE_BEGIN

RenderScale renderScaleOf(const PF_RationalScale &, const PF_RationalScale &) { return RenderScale(); }

VELLORA_NAMESPACE_END
