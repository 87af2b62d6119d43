#include "effect/variant/wide_vectors.h"

#include <atomic>

VELLORA_NAMESPACE_BEGIN

namespace {

std::atomic<bool> gWideAllowed{true};

bool processorHasWideVectors() {
#if VELLORA_HAS_WIDE_VECTOR_CODE
    // Checks the processor's AVX2 and that the system saves the wide registers.
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
#else
    return false;
#endif
}

}  // namespace

bool velloraWideVectors() {
    static const bool available = processorHasWideVectors();
    return available && gWideAllowed.load(std::memory_order_relaxed);
}

void velloraAllowWideVectors(bool allowed) { gWideAllowed.store(allowed); }

VELLORA_NAMESPACE_END
