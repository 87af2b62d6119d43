// Samples between 8 and 16 bits, as the general image library converts them (and so as the tool
// always has): 8 to 16 bits by v * 257, 16 to 8 bits to the nearest value.
#pragma once

#include <cstddef>

namespace vellora_render {

void narrowSamples(const unsigned short *from, std::size_t count, unsigned char *to);
void widenSamples(const unsigned char *from, std::size_t count, unsigned short *to);

// count file samples to decoded samples (16 bits in host order when sixteen, else 8 bits): from
// big-endian 16-bit samples, or from 8-bit samples.
void fromBigEndian16(const unsigned char *bytes, std::size_t count, bool sixteen, unsigned char *out);
void from8(const unsigned char *bytes, std::size_t count, bool sixteen, unsigned char *out);

// count big-endian 16-bit samples turned, where they lie, into samples in host order.
void bigEndian16InPlace(unsigned char *bytes, std::size_t count);

}  // namespace vellora_render
