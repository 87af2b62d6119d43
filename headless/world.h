// An image the headless host owns and hands to the module as a PF_EffectWorld.
//
// Rows are padded beyond the width and the pixel memory is fenced by guard bands before and after
// it; padding and bands hold a known byte pattern, so a write outside the pixels a module may touch
// shows up in guardsIntact().
#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "hostapi/effect_api.h"

namespace headless {

// The host's own checks on the worlds it hands out: guard bands and row padding written with a known
// pattern when a world is made and scanned when the module frees it, and scratch worlds made without
// CLEAR_PIXELS filled with a pattern, as recycled memory would be. On unless switched off; benchmarks
// switch them off so that they time the module rather than the host (a real host pays none of
// this), and with them off the memory of freed worlds serves the next ones (pixels still start at
// 0). Process-wide; set it before any render starts.
void setWorldChecks(bool on);
bool worldChecks();

// Bytes per pixel of a world record: 8 for a deep (16-bit) world, else 4.
std::size_t bytesPerPixel(const PF_EffectWorld &world);
bool isDeep(const PF_EffectWorld &world);

// What a new world's pixels hold: zeros, or nothing set, for a caller that writes every pixel before
// anything reads one (a decoded input, an output the effect fills whole), which spares the system a
// serial pass of zeros over memory the caller's own loops then touch first.
enum class PixelStart { Zeros, Unset };

// Memory that a vector leaves unset when it grows (plain bytes are default-initialised).
template <typename T>
struct UnsetAllocator : std::allocator<T> {
    template <typename U>
    struct rebind {
        using other = UnsetAllocator<U>;
    };
    UnsetAllocator() noexcept = default;
    template <typename U>
    UnsetAllocator(const UnsetAllocator<U> &) noexcept {}
    template <typename U>
    void construct(U *p) noexcept {
        ::new (static_cast<void *>(p)) U;
    }
    template <typename U, typename... Args>
    void construct(U *p, Args &&...args) {
        ::new (static_cast<void *>(p)) U(std::forward<Args>(args)...);
    }
};
using WorldMemory = std::vector<unsigned char, UnsetAllocator<unsigned char>>;

class World {
public:
    static constexpr std::size_t kGuardBytes = 64;
    static constexpr A_long kDefaultRowPadPixels = 3;

    // A world of width x height pixels, all channels zero (or unset, see PixelStart). A world without
    // area has no pixel memory (data is null), as the host hands out for an empty layer.
    World(A_long width, A_long height, bool deep, A_long rowPadPixels = kDefaultRowPadPixels,
          PixelStart start = PixelStart::Zeros);
    World(A_long width, A_long height, bool deep, PixelStart start)
        : World(width, height, deep, kDefaultRowPadPixels, start) {}
    ~World();
    World(const World &) = delete;
    World &operator=(const World &) = delete;

    PF_EffectWorld &layer() { return layer_; }
    const PF_EffectWorld &layer() const { return layer_; }
    A_long width() const { return layer_.width; }
    A_long height() const { return layer_.height; }
    bool deep() const { return isDeep(layer_); }

    // True when no byte of the row padding or of the bands around the pixels has changed. A world made
    // with the checks off has no pattern there and is not checked: always true.
    bool guardsIntact() const;

    // Sets every channel of every pixel from a deterministic pattern (seeded), for inputs whose
    // copies must be recognisable.
    void fillPattern(unsigned seed);
    // Sets every pixel to one value; channel values are in the world's own scale.
    void fill(A_u_short alpha, A_u_short red, A_u_short green, A_u_short blue);

    PF_Pixel &pixel8(A_long x, A_long y);
    PF_Pixel16 &pixel16(A_long x, A_long y);
    const PF_Pixel &pixel8(A_long x, A_long y) const;
    const PF_Pixel16 &pixel16(A_long x, A_long y) const;

    // True when both worlds have the same size, depth and pixels (padding is ignored).
    bool samePixels(const World &other) const;

private:
    unsigned char *pixelBytes(A_long x, A_long y) const;
    static unsigned char guardByte(std::size_t offset);
    // Calls visit(first, last) for every run of bytes of memory_ that lies outside the pixels: the
    // band before them, each row's padding, the band after them.
    template <typename Visit>
    void forEachGuardRun(Visit visit) const;

    WorldMemory memory_;
    std::size_t pixelRowBytes_ = 0;  // the bytes of one row that belong to pixels
    bool guarded_ = false;           // made with the checks on
    PF_EffectWorld layer_{};
};

}  // namespace headless
