// Who the effect is: the values the host reads from the declaration data, Global Setup and About.
// One set of constants serves the resource, the declaration call and the commands.
#pragma once

#include "hostapi/host.h"
#include "effect/variant/code_paths.h"

VELLORA_NAMESPACE_BEGIN

constexpr const char *kEffectName = "Vellora";
constexpr const char *kEffectCategory = "Made by Dravik";
constexpr const char *kEffectMatchName = "TAVREN Vellora Freeform V1";
constexpr const char *kEffectEntryPoint = "EffectMain";
constexpr const char *kEffectSupportAddress = "mailto:support@vellora.example";

constexpr A_long kEffectKind = 0x65464B54;  // 'eFKT': an effect
constexpr A_long kApiVersionMajor = 13;
constexpr A_long kApiVersionMinor = 29;
constexpr A_long kReservedInfo = 8;

// The host's packed version: major << 19 | minor << 15 | fix << 11 | stage << 9 | build.
constexpr A_u_long packVersion(A_u_long major, A_u_long minor, A_u_long fix, A_u_long stage,
                               A_u_long build) {
    return (major << 19) | (minor << 15) | (fix << 11) | (stage << 9) | build;
}
constexpr A_u_long kEffectVersion = packVersion(1, 4, 0, PF_Stage_RELEASE, 1);
static_assert(kEffectVersion == 656897, "version 1.4.0 release build 1");

constexpr A_long kGlobalOutFlags = PF_OutFlag_DEEP_COLOR_AWARE;
constexpr A_long kGlobalOutFlags2 = PF_OutFlag2_SUPPORTS_THREADED_RENDERING;

constexpr const char *kAboutText =
    "Vellora v1.4\rProduction release for Adobe After Effects 2024 and newer.";

VELLORA_NAMESPACE_END
