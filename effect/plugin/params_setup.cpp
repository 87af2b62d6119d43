// Params Setup: declares the controls to the host, one at a time, in the table's order.
#include "effect/params/control_table.h"
#include "effect/plugin/commands.h"

VELLORA_NAMESPACE_BEGIN

PF_Err paramsSetup(PF_InData *in_data, PF_OutData *out_data) {
    for (const ControlSpec &spec : kControlTable) {
        PF_ParamDef def = describeControl(spec);
        if (PF_Err err = in_data->inter.add_param(in_data->effect_ref, -1, &def)) return err;
    }
    out_data->num_params = kParamCount;
    return PF_Err_NONE;
}

VELLORA_NAMESPACE_END
