// The fixed grain: an integer hash of the pixel position and the seed, so the grain stays the same
// from frame to frame. All products are taken modulo 2^32.
#pragma once

#include <cstdint>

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
class GrainRowWalk {
public:
    GrainRowWalk(int firstColumn, int row, uint32_t seedProduct)
        : rowProduct_(static_cast<uint32_t>(row) * kGrainRowFactor),
          column_(static_cast<uint32_t>(firstColumn) * kGrainColumnFactor),
          seed_(seedProduct) {}

    uint32_t noise() const { return grainNoise(rowProduct_, column_, seed_); }
    void nextColumn() { column_ += kGrainColumnFactor; }

private:
    uint32_t rowProduct_;
    uint32_t column_;
    uint32_t seed_;
};

VELLORA_NAMESPACE_END
