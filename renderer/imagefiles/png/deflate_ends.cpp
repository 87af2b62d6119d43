#include "renderer/imagefiles/png/deflate_ends.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include "renderer/imagefiles/png/deflate_format.h"

namespace vellora_render {

namespace {

// Bits of data from the least significant end of each byte; bits past the end read as 0 and are
// caught by the callers' position checks.
class BitReader {
public:
    BitReader(const unsigned char *data, std::size_t size) : data_(data), size_(size) {}

    // At least 56 bits are ready after this (zeros past the end of data).
    void refill() {
        if (count_ > 56) return;
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
        if (next_ + 8 <= size_) {
            // Eight bytes at once; only the bytes whose bits all fit are counted as read.
            std::uint64_t word;
            std::memcpy(&word, data_ + next_, 8);
            buffer_ |= word << count_;
            next_ += static_cast<std::size_t>(63 - count_) >> 3;
            count_ |= 56;
            return;
        }
#endif
        while (count_ <= 56) {
            const std::uint64_t byte = next_ < size_ ? data_[next_] : 0;
            buffer_ |= byte << count_;
            ++next_;
            count_ += 8;
        }
    }
    std::uint64_t peek() const { return buffer_; }
    void skip(int bits) {
        buffer_ >>= bits;
        count_ -= bits;
    }
    unsigned take(int bits) {
        const unsigned value = static_cast<unsigned>(buffer_ & ((std::uint64_t(1) << bits) - 1));
        skip(bits);
        return value;
    }
    std::size_t position() const { return next_ * 8 - static_cast<std::size_t>(count_); }
    void seek(std::size_t bit) {
        next_ = bit / 8;
        buffer_ = 0;
        count_ = 0;
        refill();
        skip(static_cast<int>(bit % 8));
    }

private:
    const unsigned char *data_;
    std::size_t size_;
    std::size_t next_ = 0;
    std::uint64_t buffer_ = 0;
    int count_ = 0;
};

constexpr int kMaxCodeBits = 15;

// A canonical Huffman code as a table indexed by the next `bits` bits of the stream; each entry
// holds symbol << 4 | code length, 0 where no code leads.
struct HuffmanTable {
    std::vector<std::uint16_t> entries;
    int bits = 0;

    // False for lengths that promise more codes than there are.
    bool build(const unsigned char *lengths, int symbols) {
        int count[kMaxCodeBits + 1] = {};
        for (int s = 0; s < symbols; ++s) ++count[lengths[s]];
        count[0] = 0;
        int left = 1;
        bits = 0;
        for (int len = 1; len <= kMaxCodeBits; ++len) {
            left = 2 * left - count[len];
            if (left < 0) return false;
            if (count[len] > 0) bits = len;
        }
        entries.assign(std::size_t(1) << bits, 0);
        int code = 0;
        int next[kMaxCodeBits + 2] = {};
        for (int len = 1; len <= kMaxCodeBits; ++len) {
            code = (code + count[len - 1]) << 1;
            next[len] = code;
        }
        for (int s = 0; s < symbols; ++s) {
            const int len = lengths[s];
            if (len == 0) continue;
            const unsigned reversed = reverse(static_cast<unsigned>(next[len]++), len);
            for (std::size_t i = reversed; i < entries.size(); i += std::size_t(1) << len)
                entries[i] = static_cast<std::uint16_t>(s << 4 | len);
        }
        return true;
    }

    // The next symbol, or -1 where no code leads; the reader must hold at least `bits` bits.
    int decode(BitReader &in) const {
        if (bits == 0) return -1;
        const std::uint16_t entry = entries[in.peek() & ((std::uint64_t(1) << bits) - 1)];
        if (entry == 0) return -1;
        in.skip(entry & 15);
        return entry >> 4;
    }

private:
    static unsigned reverse(unsigned code, int len) {
        unsigned r = 0;
        for (int i = 0; i < len; ++i, code >>= 1) r = (r << 1) | (code & 1);
        return r;
    }
};

using deflate_format::kCodeLengthOrder;
using deflate_format::kDistanceExtra;
using deflate_format::kLengthExtra;

struct BlockCodes {
    HuffmanTable literals;
    HuffmanTable distances;
};

const BlockCodes &fixedCodes() {
    static const BlockCodes codes = [] {
        BlockCodes c;
        unsigned char lengths[288];
        for (int s = 0; s < 288; ++s) lengths[s] = s < 144 ? 8 : s < 256 ? 9 : s < 280 ? 7 : 8;
        c.literals.build(lengths, 288);
        unsigned char distance[30];
        for (unsigned char &len : distance) len = 5;
        c.distances.build(distance, 30);
        return c;
    }();
    return codes;
}

// The code lengths of a dynamic block's header, then its two codes.
bool readDynamicCodes(BitReader &in, BlockCodes &codes) {
    in.refill();
    const int literalCount = static_cast<int>(in.take(5)) + 257;
    const int distanceCount = static_cast<int>(in.take(5)) + 1;
    const int lengthCodes = static_cast<int>(in.take(4)) + 4;
    if (literalCount > 286 || distanceCount > 30) return false;
    unsigned char lengthLengths[19] = {};
    for (int i = 0; i < lengthCodes; ++i) {
        in.refill();
        lengthLengths[kCodeLengthOrder[i]] = static_cast<unsigned char>(in.take(3));
    }
    HuffmanTable lengthCode;
    if (!lengthCode.build(lengthLengths, 19)) return false;
    unsigned char lengths[286 + 30] = {};
    const int total = literalCount + distanceCount;
    for (int i = 0; i < total;) {
        in.refill();
        const int symbol = lengthCode.decode(in);
        if (symbol < 0) return false;
        if (symbol < 16) {
            lengths[i++] = static_cast<unsigned char>(symbol);
            continue;
        }
        if (symbol == 16 && i == 0) return false;
        const unsigned char value = symbol == 16 ? lengths[i - 1] : 0;
        const int repeat = symbol == 16 ? 3 + static_cast<int>(in.take(2))
                                        : symbol == 17 ? 3 + static_cast<int>(in.take(3)) : 11 + static_cast<int>(in.take(7));
        if (repeat > total - i) return false;
        for (int r = 0; r < repeat; ++r) lengths[i++] = value;
    }
    if (lengths[256] == 0) return false;  // a block must be able to end
    return codes.literals.build(lengths, literalCount) && codes.distances.build(lengths + literalCount, distanceCount);
}

// Walks the codes of one block to its end-of-block code; false past `limit` bits or on a code
// that cannot be.
bool walkCodes(BitReader &in, const BlockCodes &codes, std::size_t limit) {
    for (;;) {
        // One literal, or a length and a distance with their extra bits: at most 48 bits.
        in.refill();
        if (in.position() > limit) return false;
        const int symbol = codes.literals.decode(in);
        if (symbol < 0 || symbol > 285) return false;
        if (symbol < 256) continue;
        if (symbol == 256) return true;
        in.skip(kLengthExtra[symbol - 257]);
        const int distance = codes.distances.decode(in);
        if (distance < 0 || distance > 29) return false;
        in.skip(kDistanceExtra[distance]);
    }
}

bool skipStored(BitReader &in, std::size_t limit) {
    const std::size_t aligned = (in.position() + 7) / 8 * 8;
    if (aligned + 32 > limit) return false;
    in.seek(aligned);
    const unsigned length = in.take(16), complement = in.take(16);
    if ((length ^ 0xFFFFu) != complement) return false;
    const std::size_t end = aligned + 32 + std::size_t(length) * 8;
    if (end > limit) return false;
    in.seek(end);
    return true;
}

}  // namespace

bool findDeflateEnds(const unsigned char *data, std::size_t size, DeflateEnds *ends) {
    if (data == nullptr || size == 0) return false;
    const std::size_t limit = size * 8;
    BitReader in(data, size);
    BlockCodes dynamic;
    for (;;) {
        in.refill();
        const std::size_t blockStart = in.position();
        if (blockStart + 3 > limit) return false;
        const bool final = in.take(1) == 1;
        const unsigned type = in.take(2);
        bool whole = false;
        if (type == 0) {
            whole = skipStored(in, limit);
        } else if (type == 1) {
            whole = walkCodes(in, fixedCodes(), limit);
        } else if (type == 2) {
            whole = readDynamicCodes(in, dynamic) && walkCodes(in, dynamic, limit);
        }
        if (!whole || in.position() > limit) return false;
        if (final) {
            ends->lastBlockBit = blockStart;
            ends->endBit = in.position();
            return (ends->endBit + 7) / 8 == size;
        }
    }
}

}  // namespace vellora_render
