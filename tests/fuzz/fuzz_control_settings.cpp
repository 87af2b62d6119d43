// Control settings: a --set the reader accepts names a control of the module and gives it a value
// the control takes: a finite slider value inside its valid range, a mask number up to the number of
// masks, an opaque colour. The first byte is the number of masks, the rest the setting.
#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_fault.h"
#include "headless/host.h"
#include "renderer/cli/cli_options.h"
#include "renderer/cli/control_settings.h"

using vellora_fuzz::require;

namespace {

// The module stays loaded: the fuzzer keeps counting coverage in it.
const std::vector<PF_ParamDef> &moduleControls() {
    static const std::vector<PF_ParamDef> controls = [] {
        headless::Host *host = new headless::Host(VELLORA_MODULE_WINPATHS);
        if (host->start() != PF_Err_NONE) vellora_fuzz::fault("the module's controls cannot be set up");
        return host->controls();
    }();
    return controls;
}

void checkApplied(const headless::ParamOverrides &overrides, long maskCount) {
    std::vector<PF_ParamDef> params(1);
    params.insert(params.end(), moduleControls().begin(), moduleControls().end());
    std::vector<PF_ParamDef> before = params;
    overrides.applyTo(params);  // throws for a setting of another control's type
    int changed = 0;
    for (size_t i = 1; i < params.size(); ++i) {
        const PF_ParamDef &def = params[i];
        switch (def.param_type) {
        case PF_Param_FLOAT_SLIDER:
            require(std::isfinite(def.u.fs_d.value), "a slider setting is finite");
            require(def.u.fs_d.value >= def.u.fs_d.valid_min && def.u.fs_d.value <= def.u.fs_d.valid_max,
                    "a slider setting lies in the valid range");
            changed += def.u.fs_d.value != before[i].u.fs_d.value;
            break;
        case PF_Param_PATH:
            require(def.u.path_d.path_id <= static_cast<PF_PathID>(maskCount), "a mask number names a mask");
            break;
        case PF_Param_COLOR:
            require(def.u.cd.value.alpha == 255, "a colour setting is opaque");
            break;
        default:
            break;
        }
    }
    require(changed <= 1, "one setting changes one control");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    moduleControls();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    FuzzedDataProvider in(data, size);
    const long maskCount = in.ConsumeIntegralInRange<long>(0, 8);
    const std::string setting = in.ConsumeRemainingBytesAsString();
    headless::ParamOverrides overrides;
    try {
        vellora_render::applyControlSetting(setting, moduleControls(), maskCount, overrides);
    } catch (const vellora_render::UsageError &) {
        return 0;
    }
    require(!overrides.empty(), "an accepted setting sets something");
    checkApplied(overrides, maskCount);
    return 0;
}
