// RasterVector: the vector of the frame's big buffers (the mask field's rasters, the frost backdrop,
// the falloff buffer). It differs from std::vector in one thing: growing it leaves the new elements
// of plain types uninitialised instead of writing zeros, since every user writes each element before
// it reads it. A fresh buffer of tens of megabytes is then first touched by the loop that fills it,
// spread over the cores, instead of by a serial pass of zeros on the thread that sized it.
#pragma once

#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

#include "effect/variant/code_paths.h"

VELLORA_NAMESPACE_BEGIN

template <typename T>
struct RasterAllocator : std::allocator<T> {
    using value_type = T;
    template <typename U>
    struct rebind {
        using other = RasterAllocator<U>;
    };

    RasterAllocator() noexcept = default;
    template <typename U>
    RasterAllocator(const RasterAllocator<U> &) noexcept {}

    // Default-initialisation: nothing is written for plain types.
    template <typename U>
    void construct(U *p) noexcept(std::is_nothrow_default_constructible<U>::value) {
        ::new (static_cast<void *>(p)) U;
    }
    template <typename U, typename... Args>
    void construct(U *p, Args &&...args) {
        ::new (static_cast<void *>(p)) U(std::forward<Args>(args)...);
    }
};

template <typename T, typename U>
bool operator==(const RasterAllocator<T> &, const RasterAllocator<U> &) noexcept {
    return true;
}
template <typename T, typename U>
bool operator!=(const RasterAllocator<T> &, const RasterAllocator<U> &) noexcept {
    return false;
}

template <typename T>
using RasterVector = std::vector<T, RasterAllocator<T>>;

VELLORA_NAMESPACE_END
