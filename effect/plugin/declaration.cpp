// The declaration call the host's loader makes before it uses the effect.
#include "effect/plugin/commands.h"
#include "effect/plugin/effect_identity.h"

VELLORA_NAMESPACE_BEGIN

namespace {
// Only the pointer type changes, to the unsigned characters the callback takes; no text is copied.
const A_u_char *text(const char *s) { return reinterpret_cast<const A_u_char *>(s); }
}  // namespace

// The strings are literals, so their pointers stay valid after the call returns.
PF_Err declareEffect(PF_PluginDataPtr inPtr, PF_PluginDataCB2 cb) {
    return cb(inPtr, text(kEffectName), text(kEffectMatchName), text(kEffectCategory),
              text(kEffectEntryPoint), kEffectKind, kApiVersionMajor, kApiVersionMinor,
              kReservedInfo, text(kEffectSupportAddress));
}

// This callback type has no parameter for the support address; the other values match
// declareEffect and must stay in step.
PF_Err declareEffectWithoutAddress(PF_PluginDataPtr inPtr, PF_PluginDataCB cb) {
    return cb(inPtr, text(kEffectName), text(kEffectMatchName), text(kEffectCategory),
              text(kEffectEntryPoint), kEffectKind, kApiVersionMajor, kApiVersionMinor,
              kReservedInfo);
}

VELLORA_NAMESPACE_END
