// The shape front end: the mask chosen in "Glass Shape Path" at the frame being rendered, as a mask
// field. The host checks the outline out and scan-converts it into a scratch matte; every host
// resource is given back before the call returns, however it ends.
#pragma once

#include <type_traits>

#include "hostapi/host.h"
#include "effect/records/mask_field.h"
#include "effect/shape/mask_field_cache.h"

VELLORA_NAMESPACE_BEGIN

// The Windows code paths share a field with the cache and with other renders; in the macOS code
// paths the field dies with the render. The holder's type differs, so what touches it is a template
// over that type: only this build's form is instantiated.
using HeldMaskField = std::conditional_t<kWindowsPaths, SharedMaskField, VelloraMaskField>;

struct ShapeMaskField {
    ShapeMaskField() = default;
    ShapeMaskField(ShapeMaskField &&) = default;
    ShapeMaskField &operator=(ShapeMaskField &&) = default;
    // An owned field's rasters go back to the scratch shelf here; a shared field's go back with its
    // last holder.
    ~ShapeMaskField();

    PF_Err err = PF_Err_NONE;
    HeldMaskField field;
    // True only when a field was built or found; without it the frame is a copy of the input.
    bool usable = false;
};

// A suite the render's suite handler cannot load (or a null basic suite) throws 512; the mask
// suite, acquired directly, turns into 516 instead.
ShapeMaskField acquireShapeMaskField(PF_InData *in_data, PF_ParamDef *params[], PF_LayerDef *output);

template <typename Held>
const VelloraMaskField &heldMaskField(const Held &held) {
    if constexpr (kWindowsPaths)
        return *held;
    else
        return held;
}

inline const VelloraMaskField &shapeField(const ShapeMaskField &shape) { return heldMaskField(shape.field); }

VELLORA_NAMESPACE_END
