#include "effect/variant/wide_vectors.h"

#include <atomic>

VELLORA_NAMESPACE_BEGIN

namespace {

std::atomic<bool> gWideAllowed{true};

#if VELLORA_HAS_WIDE_VECTOR_CODE
// The processor's own answer (CPUID and XGETBV) rather than __builtin_cpu_supports: that builtin
// reads a table the compiler's runtime fills (__cpu_model), and the macOS cross toolchain's runtime
// has none. The conditions are the ones that builtin checks for AVX2.
struct CpuidWords {
    unsigned eax, ebx, ecx, edx;
};

CpuidWords cpuid(unsigned leaf, unsigned subleaf) {
    CpuidWords w{};
    __asm__ __volatile__("cpuid" : "=a"(w.eax), "=b"(w.ebx), "=c"(w.ecx), "=d"(w.edx) : "a"(leaf), "c"(subleaf));
    return w;
}

bool processorHasWideVectors() {
    if (cpuid(0, 0).eax < 7) return false;
    const CpuidWords features = cpuid(1, 0);
    const bool osSavesRegisters = (features.ecx & (1u << 27)) != 0;  // OSXSAVE
    const bool avx = (features.ecx & (1u << 28)) != 0;
    if (!osSavesRegisters || !avx) return false;
    // XCR0 bits 1 and 2: the system saves the XMM and YMM registers across context switches.
    unsigned xcr0 = 0, xcr0High = 0;
    __asm__("xgetbv" : "=a"(xcr0), "=d"(xcr0High) : "c"(0));
    if ((xcr0 & 0x6) != 0x6) return false;
    return (cpuid(7, 0).ebx & (1u << 5)) != 0;  // AVX2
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
