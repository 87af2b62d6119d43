#include "effect/variant/wide_vectors.h"

#include <atomic>

#if VELLORA_HAS_WIDE_VECTOR_CODE
#include <cpuid.h>
#endif

VELLORA_NAMESPACE_BEGIN

namespace {

std::atomic<bool> gWideAllowed{true};

#if VELLORA_HAS_WIDE_VECTOR_CODE
// The processor's own answer (CPUID and XGETBV) rather than __builtin_cpu_supports: that builtin
// reads a table the compiler's runtime fills (__cpu_model), and the macOS cross toolchain's runtime
// has none. The conditions are the ones that builtin checks for AVX2.
bool processorHasWideVectors() {
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx)) return false;
    const bool osSavesRegisters = (ecx & bit_OSXSAVE) != 0;
    const bool avx = (ecx & bit_AVX) != 0;
    if (!osSavesRegisters || !avx) return false;
    // XCR0 bits 1 and 2: the system saves the XMM and YMM registers across context switches.
    unsigned xcr0 = 0, xcr0High = 0;
    __asm__("xgetbv" : "=a"(xcr0), "=d"(xcr0High) : "c"(0));
    if ((xcr0 & 0x6) != 0x6) return false;
    if (!__get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx)) return false;
    return (ebx & bit_AVX2) != 0;
}
#else
bool processorHasWideVectors() { return false; }
#endif

}  // namespace

bool velloraWideVectors() {
    static const bool available = processorHasWideVectors();
    return available && gWideAllowed.load(std::memory_order_relaxed);
}

bool velloraProcessorHasWideVectors() { return processorHasWideVectors(); }

void velloraAllowWideVectors(bool allowed) { gWideAllowed.store(allowed); }

VELLORA_NAMESPACE_END
