/*
 * Converts runs of samples between 8 and 16 bits, and from big-endian pairs to the machine's own
 * order. count is in samples throughout, so a 16-bit side spans twice as many bytes. With sixteen
 * set, out is written as unsigned short and must be aligned for it.
 */
#include "renderer/imagefiles/sample_depth.h"

#include <cstring>

namespace vellora_render {

namespace {

// Undoes widenSamples and rounds in between: 385 gives 513 / 257 = 1, 386 gives 514 / 257 = 2.
unsigned char narrow(unsigned v) { return static_cast<unsigned char>((v + 128u) / 257u); }

}  // namespace

void narrowSamples(const unsigned short *from, std::size_t count, unsigned char *to) {
    for (std::size_t i = 0; i < count; ++i) to[i] = narrow(from[i]);
}

void widenSamples(const unsigned char *from, std::size_t count, unsigned short *to) {
    for (std::size_t i = 0; i < count; ++i) to[i] = static_cast<unsigned short>(from[i] * 257u);
}

// A loop for each depth, so that each runs on vectors.
void fromBigEndian16(const unsigned char *bytes, std::size_t count, bool sixteen, unsigned char *out) {
    auto sample = [bytes](std::size_t i) { return (unsigned(bytes[2 * i]) << 8) | bytes[2 * i + 1]; };
    if (sixteen) {
        unsigned short *wide = reinterpret_cast<unsigned short *>(out);
        for (std::size_t i = 0; i < count; ++i) wide[i] = static_cast<unsigned short>(sample(i));
    } else {
        for (std::size_t i = 0; i < count; ++i) out[i] = narrow(sample(i));
    }
}

void from8(const unsigned char *bytes, std::size_t count, bool sixteen, unsigned char *out) {
    if (sixteen)
        widenSamples(bytes, count, reinterpret_cast<unsigned short *>(out));
    else
        std::memcpy(out, bytes, count);
}

void bigEndian16InPlace(unsigned char *bytes, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        // Both bytes are read before either is overwritten, which is what lets this work in place;
        // memcpy needs no alignment.
        const unsigned short v = static_cast<unsigned short>((unsigned(bytes[2 * i]) << 8) | bytes[2 * i + 1]);
        std::memcpy(bytes + 2 * i, &v, 2);
    }
}

}  // namespace vellora_render
