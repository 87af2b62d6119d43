// Which deliverable's code paths this build follows. One source tree gives three builds:
//
//   VELLORA_WINDOWS_PATHS=1  the Windows deliverable: mask-field cache, matte read only around the
//                            mask, closed-form rectangle distances, falloff buffer and axis tables,
//                            tiled vertical blur with narrow sums.
//   VELLORA_WINDOWS_PATHS=0  the macOS deliverable: the straightforward forms of the same steps.
//
// Both draw the same pixels. Everything the effect defines lives in vellora::winpaths or
// vellora::macpaths (an inline namespace), so the two variants can be linked side by side into one
// test program and compared.
//
// Code chooses between the two forms of a step with `if constexpr (kWindowsPaths)`, so both forms are
// compiled and type-checked in either build and only this build's form runs. The preprocessor
// chooses only what the constant cannot: the namespace's name below.
#pragma once

#ifndef VELLORA_WINDOWS_PATHS
#error "VELLORA_WINDOWS_PATHS must be defined to 0 or 1 by the build"
#endif

#if VELLORA_WINDOWS_PATHS
#define VELLORA_PATHS_NS winpaths
#else
#define VELLORA_PATHS_NS macpaths
#endif

#define VELLORA_NAMESPACE_BEGIN \
    namespace vellora {         \
    inline namespace VELLORA_PATHS_NS {
#define VELLORA_NAMESPACE_END \
    }                         \
    }

VELLORA_NAMESPACE_BEGIN

constexpr bool kWindowsPaths = VELLORA_WINDOWS_PATHS != 0;

VELLORA_NAMESPACE_END
