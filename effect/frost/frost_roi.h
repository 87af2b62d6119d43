// FrostROI: the blurred backdrop of the glass region, with its origin in layer coordinates. Empty
// pixels mean no frost: the kernel then samples the input layer itself.
#pragma once

#include <cstdint>
#include <vector>

#include "effect/memory/raster_vector.h"
#include "effect/variant/code_paths.h"

VELLORA_NAMESPACE_BEGIN

template <typename T>
struct FrostROI {
    int32_t left = 0;    // input column shown by backdrop column 0
    int32_t top = 0;     // input row shown by backdrop row 0
    int32_t width = 0;
    int32_t height = 0;
    RasterVector<T> pixels;  // width x height, row-major, stride width
};

VELLORA_NAMESPACE_END
