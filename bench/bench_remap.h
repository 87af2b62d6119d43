// The yardstick of the frame benchmark: libvips' bilinear remap (mapim) of a 4-band 8-bit frame
// through a displacement map, computed into memory. A remap is what the glass does to every pixel
// at its least (one bilinear sample per pixel, where the glass takes three plus shading).
//
// The map moves every pixel by up to 6 pixels along smooth waves, as the glass does; it is made
// once. A remap is mapim and writing its result into memory (the result's memory included, as the
// frame's output memory is part of the frame). The operation cache is off, so that each
// call computes.
#pragma once

#include <vips/vips.h>

#include <cmath>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "headless/world.h"

namespace bench_remap {

inline bool start(const char *program, unsigned threads) {
    if (VIPS_INIT(program) != 0) return false;
    vips_cache_set_max(0);
    vips_concurrency_set(static_cast<int>(threads));
    return true;
}

struct Remap {
    std::vector<unsigned char> pixels;  // the world's pixels without row padding
    std::vector<float> map;             // x, y to sample for every output pixel
    VipsImage *in = nullptr;
    VipsImage *index = nullptr;
    VipsInterpolate *bilinear = nullptr;

    explicit Remap(const headless::World &world) {
        const int w = world.width(), h = world.height();
        const size_t rowBytes = static_cast<size_t>(w) * 4;
        pixels.resize(rowBytes * static_cast<size_t>(h));
        for (int y = 0; y < h; ++y)
            std::memcpy(pixels.data() + rowBytes * static_cast<size_t>(y), &world.pixel8(0, y), rowBytes);
        map.resize(static_cast<size_t>(w) * static_cast<size_t>(h) * 2);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                float *at = &map[(static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 2];
                at[0] = static_cast<float>(x + 6 * std::sin(y * 0.013));
                at[1] = static_cast<float>(y + 6 * std::cos(x * 0.011));
            }
        in = vips_image_new_from_memory(pixels.data(), pixels.size(), w, h, 4, VIPS_FORMAT_UCHAR);
        index = vips_image_new_from_memory(map.data(), map.size() * sizeof(float), w, h, 2, VIPS_FORMAT_FLOAT);
        bilinear = vips_interpolate_new("bilinear");
        if (!in || !index || !bilinear) throw std::runtime_error("libvips could not wrap the frame");
    }

    void run() const {
        VipsImage *out = nullptr;
        if (vips_mapim(in, &out, index, "interpolate", bilinear, nullptr) != 0)
            throw std::runtime_error(vips_error_buffer());
        size_t size = 0;
        void *memory = vips_image_write_to_memory(out, &size);
        g_object_unref(out);
        if (memory == nullptr) throw std::runtime_error(vips_error_buffer());
        g_free(memory);
    }
};

// One remap of world (8-bit); the frame and its map are made on the first call.
inline void remap(const headless::World &world) {
    static const Remap made(world);
    made.run();
}

}  // namespace bench_remap
