// The fixed grain: an integer hash of the pixel position and the seed, so the grain stays the same
// from frame to frame. All products are taken modulo 2^32.
#pragma once

#include <cstdint>

#include "effect/records/render_scale.h"
#include "effect/variant/code_paths.h"

VELLORA_NAMESPACE_BEGIN

constexpr uint32_t kGrainRowFactor = 668265263u;
constexpr uint32_t kGrainColumnFactor = 374761393u;
constexpr uint32_t kGrainSeedFactor = 2246822519u;

// Finishes the hash of the three products into n in [0, 65535].
inline uint32_t grainNoise(uint32_t rowProduct, uint32_t columnProduct, uint32_t seedProduct) {
    uint32_t h = rowProduct ^ columnProduct ^ seedProduct;
    h = h ^ (h >> 13);
    h = h * 1274126177u;
    return (h & 65535u) ^ (h >> 16);
}

// The seed as the hash takes it: truncated to an integer.
inline uint32_t grainSeedProduct(double seed) {
    return static_cast<uint32_t>(static_cast<int64_t>(seed)) * kGrainSeedFactor;
}

// Walks one row from left to right: the row product is formed once and the column product grows by
// the column factor from one column to the next, which is the product of the column modulo 2^32.
//
// The grain belongs to the layer's pixels: on a reduced grid each pixel takes the grain of the layer
// pixel it stands for (the first of those it covers), so a preview shows the full-resolution grain
// at its full strength, sampled as the host samples the layer. At 1/n the layer column advances by
// n per grid column; at other factors it is worked out for each column.
class GrainRowWalk {
public:
    GrainRowWalk(int firstColumn, int row, uint32_t seedProduct, const RenderScale &scale = RenderScale())
        : rowProduct_(static_cast<uint32_t>(layerPixelOf(row, scale.numY, scale.denY)) * kGrainRowFactor),
          column_(static_cast<uint32_t>(layerPixelOf(firstColumn, scale.numX, scale.denX)) * kGrainColumnFactor),
          seed_(seedProduct),
          step_(static_cast<uint32_t>(scale.denX) * kGrainColumnFactor),
          gridColumn_(firstColumn),
          numX_(scale.numX),
          denX_(scale.denX) {}

    uint32_t noise() const { return grainNoise(rowProduct_, column_, seed_); }
    void nextColumn() {
        if (numX_ == 1) {
            column_ += step_;
            return;
        }
        ++gridColumn_;
        column_ = static_cast<uint32_t>(layerPixelOf(gridColumn_, numX_, denX_)) * kGrainColumnFactor;
    }

private:
    uint32_t rowProduct_;
    uint32_t column_;
    uint32_t seed_;
    uint32_t step_;
    long gridColumn_;
    A_long numX_;
    A_u_long denX_;
};

VELLORA_NAMESPACE_END
