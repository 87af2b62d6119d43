// The check that lets the AVX2 copies run reads CPUID and XGETBV itself (the macOS build's compiler
// runtime has no __builtin_cpu_supports table). GCC's runtime check is the outside answer it must
// agree with on this machine.
#include <gtest/gtest.h>

#include "effect/variant/wide_vectors.h"

#if VELLORA_HAS_WIDE_VECTOR_CODE && !defined(__clang__)
TEST(WideVectors, ProcessorCheckAgreesWithTheCompilerRuntime) {
    __builtin_cpu_init();
    EXPECT_EQ(vellora::velloraProcessorHasWideVectors(), __builtin_cpu_supports("avx2") != 0);
}
#endif
