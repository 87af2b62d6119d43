// The render command: the road of one frame from the host's call to the drawn output. The output is
// either the host's copy of the input or that copy with the glass drawn over it; a failure before
// the copy leaves the output as the host handed it over. When the host offers abort or progress, it is
// asked between the stages and between bands of rows; its stop code ends the command at once.
#include "effect/plugin/commands.h"
#include "effect/records/glass_info.h"
#include "effect/params/render_settings.h"
#include "effect/parallel/loop_interrupt.h"
#include "effect/render/render_driver.h"
#include "effect/shape/shape_front_end.h"

VELLORA_NAMESPACE_BEGIN

namespace {

PF_Err copyInput(PF_InData *in_data, PF_ParamDef *params[], PF_LayerDef *output) {
    return in_data->utils->copy(in_data->effect_ref, &params[0]->u.ld, output, nullptr, nullptr);
}

// The shape's part of the frame, in thousandths; the drawing has the rest.
constexpr A_long kShapeSpanEnd = 100;

bool canStop(const PF_InData *in_data) {
    return in_data->inter.abort != nullptr || in_data->inter.progress != nullptr;
}

}  // namespace

PF_Err render(PF_InData *in_data, PF_ParamDef *params[], PF_LayerDef *output) {
    if (isPassThrough(params)) return copyInput(in_data, params, output);

    VelloraInterrupt interrupt(in_data->effect_ref, in_data->inter.abort, in_data->inter.progress);
    const VelloraInterruptScope stoppable(canStop(in_data) ? &interrupt : nullptr);
    GlassInfo info;
    fillGlassInfo(params, info);
    info.scale = renderScaleOf(in_data->downsample_x, in_data->downsample_y);

    velloraCheckInterrupt(0, kShapeSpanEnd);
    const ShapeMaskField shape = acquireShapeMaskField(in_data, params, output);
    if (shape.err != PF_Err_NONE) return shape.err;

    velloraCheckInterrupt(kShapeSpanEnd, kShapeSpanEnd);
    const PF_Err err = copyInput(in_data, params, output);
    if (err != PF_Err_NONE) return err;
    if (!shape.usable) return PF_Err_NONE;

    const PF_LayerDef &input = params[0]->u.ld;
    if ((output->world_flags & PF_WorldFlag_DEEP) != 0) {
        render16(input, *output, info, shapeField(shape));
    } else {
        render8(input, *output, info, shapeField(shape));
    }
    return PF_Err_NONE;
}

VELLORA_NAMESPACE_END
