// Bits packed into bytes from each byte's low bit up, as deflate lays them: codes gathered in a
// 64-bit word, and whole bytes of it stored at once. The word is stored in full (eight bytes)
// every time, so the buffer written into must reach 8 bytes past the last byte wanted.
#pragma once

#include <cstdint>
#include <cstring>

namespace vellora_render {

class BitPacker {
public:
    explicit BitPacker(unsigned char *to) : at_(to) {}

    // Adds count bits (the low ones of bits, nothing above them set). At most 63 bits may be
    // pending: up to 56 after every flush().
    void put(std::uint64_t bits, unsigned count) {
        word_ |= bits << pending_;
        pending_ += count;
    }
    // Stores the whole bytes gathered; up to 7 bits stay pending.
    void flush() {
        std::memcpy(at_, &word_, sizeof word_);
        at_ += pending_ >> 3;
        word_ >>= pending_ & ~7u;
        pending_ &= 7;
    }
    // Pads with zeros to the byte's end and stores everything; returns the end of the bytes.
    unsigned char *finish() {
        pending_ = (pending_ + 7) & ~7u;
        flush();
        return at_;
    }

private:
    unsigned char *at_;
    std::uint64_t word_ = 0;
    unsigned pending_ = 0;
};

}  // namespace vellora_render
