// Wider vector lanes where the processor has them. The module is built for the x86-64 baseline
// (two doubles per vector); the hottest loops (the glass rows, the frost blur) are compiled a second
// time for AVX2 (four doubles per vector) and that copy runs where the processor and the system
// support it. Both copies perform the same IEEE operations in the same order on every value (no
// fused multiply-add: the effect is built without contraction), so they draw the same pixels.
//
// VELLORA_WIDE_VECTOR_CODE marks a function whose body, with everything it calls inlined, is
// compiled for AVX2; call it only when velloraWideVectors() is true.
#pragma once

#include "effect/variant/code_paths.h"

#if defined(__GNUC__) && defined(__x86_64__)
#define VELLORA_HAS_WIDE_VECTOR_CODE 1
#define VELLORA_WIDE_VECTOR_CODE __attribute__((target("avx2"), flatten))
#else
#define VELLORA_HAS_WIDE_VECTOR_CODE 0
#endif

VELLORA_NAMESPACE_BEGIN

// True when the wide copies may run: built, supported by the processor and the system, and not
// switched off.
bool velloraWideVectors();

// What the processor and the system offer, whatever the switch says; tests compare it with the
// compiler runtime's own check.
bool velloraProcessorHasWideVectors();

// Tests switch the wide copies off to compare them with the baseline ones.
void velloraAllowWideVectors(bool allowed);

VELLORA_NAMESPACE_END
