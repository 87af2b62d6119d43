// The shape front end: the mask chosen in "Glass Shape Path" at the frame being rendered, as a mask
// field. The host checks the outline out and scan-converts it into a scratch matte; every host
// resource is given back before the call returns, however it ends.
#pragma once

#include "hostapi/host.h"
#include "effect/records/mask_field.h"

#if VELLORA_WINDOWS_PATHS
#include "effect/shape/mask_field_cache.h"
#endif

VELLORA_NAMESPACE_BEGIN

struct ShapeMaskField {
#if !VELLORA_WINDOWS_PATHS
    // The field dies with the render; its rasters go back to the scratch shelf.
    ShapeMaskField() = default;
    ShapeMaskField(ShapeMaskField &&) = default;
    ShapeMaskField &operator=(ShapeMaskField &&) = default;
    ~ShapeMaskField();
#endif
    PF_Err err = PF_Err_NONE;
#if VELLORA_WINDOWS_PATHS
    SharedMaskField field;  // possibly also held by the cache and by other renders
#else
    VelloraMaskField field;
#endif
    // True only when a field was built or found; without it the frame is a copy of the input.
    bool usable = false;
};

// A suite the render's suite handler cannot load (or a null basic suite) throws 512; the mask
// suite, acquired directly, turns into 516 instead.
ShapeMaskField acquireShapeMaskField(PF_InData *in_data, PF_ParamDef *params[], PF_LayerDef *output);

inline const VelloraMaskField &shapeField(const ShapeMaskField &shape) {
#if VELLORA_WINDOWS_PATHS
    return *shape.field;
#else
    return shape.field;
#endif
}

VELLORA_NAMESPACE_END
