// The render command. For now every frame is the host's copy of the input; the glass is drawn once
// the shape front end and the render driver are in place.
#include "plugin/commands.h"

VELLORA_NAMESPACE_BEGIN

PF_Err render(PF_InData *in_data, PF_ParamDef *params[], PF_LayerDef *output) {
    return in_data->utils->copy(in_data->effect_ref, &params[0]->u.ld, output, nullptr, nullptr);
}

VELLORA_NAMESPACE_END
