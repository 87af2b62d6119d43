#include "renderer/imagefiles/png/deflate_repeats.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "renderer/imagefiles/png/bit_packer.h"
#include "renderer/imagefiles/png/deflate_format.h"
#include "renderer/imagefiles/png/huffman_code.h"

#if !defined(__BYTE_ORDER__) || __BYTE_ORDER__ != __ORDER_LITTLE_ENDIAN__
#error "a repeat's end is found from the low bytes of an eight-byte load: little-endian only"
#endif

namespace vellora_render {

namespace {

constexpr std::size_t kLiteralSymbols = 286;  // bytes, the block's end (256), copy lengths 257-285
constexpr std::size_t kDistanceSymbols = 30;
constexpr unsigned kEndOfBlock = 256;
constexpr unsigned kMaxLiteralLength = 12;  // four codes fit behind a flush (bit_packer.h)
constexpr unsigned kMaxLengthCodeLength = 7;
constexpr std::size_t kMinCopy = 3, kMaxCopy = 258, kWindow = 32768;
using deflate_format::kCodeLengthOrder;
using deflate_format::kDistanceExtra;
using deflate_format::kLengthBase;
using deflate_format::kLengthExtra;

constexpr std::array<unsigned char, kMaxCopy + 1> lengthSlots() {
    std::array<unsigned char, kMaxCopy + 1> slots{};
    for (std::size_t length = kMinCopy, k = 0; length <= kMaxCopy; ++length) {
        while (k < 28 && kLengthBase[k + 1] <= length) ++k;
        slots[length] = static_cast<unsigned char>(k);
    }
    return slots;
}
constexpr std::array<unsigned char, kMaxCopy + 1> kLengthSlot = lengthSlots();

unsigned lengthSlot(std::size_t length) { return kLengthSlot[length]; }

std::size_t distanceBase(unsigned k) {
    std::size_t base = 1;
    for (unsigned j = 0; j < k; ++j) base += std::size_t(1) << kDistanceExtra[j];
    return base;
}
unsigned distanceSlot(std::size_t distance) {
    unsigned k = 0;
    while (k + 1 < kDistanceSymbols && distanceBase(k + 1) <= distance) ++k;
    return k;
}

std::uint32_t load32(const unsigned char *p) {
    std::uint32_t w;
    std::memcpy(&w, p, sizeof w);
    return w;
}

std::uint64_t load64(const unsigned char *p) {
    std::uint64_t w;
    std::memcpy(&w, p, sizeof w);
    return w;
}

// Where the repeat at distance that runs through `from` ends.
std::size_t repeatEnd(const unsigned char *data, std::size_t size, std::size_t from, std::size_t distance) {
    for (; from + 8 <= size; from += 8) {
        const std::uint64_t differs = load64(data + from) ^ load64(data + from - distance);
        if (differs != 0) return from + static_cast<std::size_t>(__builtin_ctzll(differs)) / 8;
    }
    while (from < size && data[from] == data[from - distance]) ++from;
    return from;
}

// The two distances a copy may reach back; the row's is left out (as far away as nothing can be)
// beyond the window or where it is the pixel's.
struct Distances {
    std::size_t of[2];
    explicit Distances(const RowLayout &layout) {
        of[0] = std::min(std::max<std::size_t>(1, layout.pixelBytes), kWindow);
        const bool row = layout.rowBytes <= kWindow && layout.rowBytes > of[0];
        of[1] = row ? layout.rowBytes : SIZE_MAX;
    }
};

// The data as literals and copies, handed to the sink, four bytes at a step: a repeat starts where
// four bytes equal those a pixel back, or else a row back (repeats that start between steps lose
// at most three bytes to literals).
template <class Sink>
void tokenize(const unsigned char *data, std::size_t size, const Distances &distances, Sink &sink) {
    std::size_t i = 0;
    for (; i < distances.of[0] && i < size; ++i) sink.literal(data[i]);
    while (i + 4 <= size) {
        const std::uint32_t word = load32(data + i);
        unsigned which = 0;
        if (word != load32(data + i - distances.of[0])) {
            if (i < distances.of[1] || word != load32(data + i - distances.of[1])) {
                sink.literals4(data + i);
                i += 4;
                continue;
            }
            which = 1;
        }
        const std::size_t end = repeatEnd(data, size, i + 4, distances.of[which]);
        std::size_t run = end - i;
        for (; run >= kMinCopy; run -= std::min(run, kMaxCopy)) sink.copy(which, std::min(run, kMaxCopy));
        for (; run > 0; --run) sink.literal(data[end - run]);
        i = end;
    }
    for (; i < size; ++i) sink.literal(data[i]);
}

// Four tables, one per byte of a step, so that a byte value seen often does not wait on its own
// last count.
struct Counter {
    std::array<std::array<std::uint32_t, kLiteralSymbols>, 4> tables{};
    void literal(unsigned char b) { ++tables[0][b]; }
    void literals4(const unsigned char *p) {
        ++tables[0][p[0]];
        ++tables[1][p[1]];
        ++tables[2][p[2]];
        ++tables[3][p[3]];
    }
    void copy(unsigned, std::size_t length) { ++tables[0][257 + lengthSlot(length)]; }
    std::array<std::uint32_t, kLiteralSymbols> counts() const {
        std::array<std::uint32_t, kLiteralSymbols> sum{};
        for (const auto &table : tables)
            for (std::size_t s = 0; s < kLiteralSymbols; ++s) sum[s] += table[s];
        return sum;
    }
};

// A code needs two symbols at least; give unseen ones a count until it has them.
template <std::size_t N>
void seeTwo(std::array<std::uint32_t, N> &counts) {
    std::size_t seen = 0;
    for (std::uint32_t c : counts) seen += c != 0;
    for (std::size_t s = 0; seen < 2; ++s)
        if (counts[s] == 0) counts[s] = 1, ++seen;
}

template <std::size_t N>
struct Code {
    std::array<unsigned char, N> lengths{};
    std::array<std::uint16_t, N> bits{};
    std::size_t used = N;  // symbols up to the last with a code
    void fit(std::array<std::uint32_t, N> counts, unsigned maxLength) {
        seeTwo(counts);
        fitCodeLengths(counts.data(), N, maxLength, lengths.data());
        canonicalCodes(lengths.data(), N, bits.data());
        while (used > 1 && lengths[used - 1] == 0) --used;
    }
};
using LiteralCode = Code<kLiteralSymbols>;
using DistanceCode = Code<kDistanceSymbols>;

// The codes as table entries: a literal's bits with their count in the top byte; a copy's, for each
// distance and length, with the count in the top byte of 64.
// It owns the bit packer while it runs, so that the compiler can keep the packer's state in
// registers: bytes stored through a pointer of the caller's might otherwise be the packer's own.
struct Emitter {
    BitPacker out;
    std::array<std::uint32_t, 256> literalEntry;
    std::array<std::array<std::uint64_t, kMaxCopy + 1>, 2> copyEntry;

    Emitter(const BitPacker &packer, const LiteralCode &literals, const DistanceCode &distanceCode,
            const Distances &distances)
        : out(packer) {
        for (unsigned b = 0; b < 256; ++b)
            literalEntry[b] = literals.bits[b] | std::uint32_t(literals.lengths[b]) << 24;
        for (unsigned which = 0; which < 2; ++which) {
            const std::size_t distance = std::min(distances.of[which], kWindow);
            const unsigned d = distanceSlot(distance);
            for (std::size_t length = kMinCopy; length <= kMaxCopy; ++length) {
                const unsigned k = lengthSlot(length), symbol = 257 + k;
                std::uint64_t bits = literals.bits[symbol];
                unsigned count = literals.lengths[symbol];
                bits |= std::uint64_t(length - kLengthBase[k]) << count;
                count += kLengthExtra[k];
                bits |= std::uint64_t(distanceCode.bits[d]) << count;
                count += distanceCode.lengths[d];
                bits |= std::uint64_t(distance - distanceBase(d)) << count;
                count += kDistanceExtra[d];
                copyEntry[which][length] = bits | std::uint64_t(count) << 56;
            }
        }
    }
    void put(std::uint32_t entry) { out.put(entry & 0xFFFFFF, entry >> 24); }
    void literal(unsigned char b) {
        put(literalEntry[b]);
        out.flush();
    }
    void literals4(const unsigned char *p) {
        put(literalEntry[p[0]]);
        put(literalEntry[p[1]]);
        put(literalEntry[p[2]]);
        put(literalEntry[p[3]]);
        out.flush();
    }
    void copy(unsigned which, std::size_t length) {
        const std::uint64_t entry = copyEntry[which][length];
        out.put(entry & 0xFFFFFFFFFFFFFF, static_cast<unsigned>(entry >> 56));
        out.flush();
    }
};

// The distance code: one-bit codes for the two distances (and, where only one is used, for a
// distance never used, as the code must be complete).
DistanceCode distanceCode(const Distances &distances) {
    std::array<std::uint32_t, kDistanceSymbols> counts{};
    for (std::size_t d : distances.of)
        if (d <= kWindow) counts[distanceSlot(d)] = 1;
    DistanceCode code;
    code.fit(counts, 1);
    return code;
}

// The block's header: its kind, then the code lengths of both codes, themselves coded.
void putDynamicHeader(BitPacker &out, bool last, const LiteralCode &literals, const DistanceCode &distances) {
    const std::size_t literalCount = std::max<std::size_t>(257, literals.used);
    std::array<unsigned char, kLiteralSymbols + kDistanceSymbols> all{};
    std::copy(literals.lengths.begin(), literals.lengths.begin() + static_cast<std::ptrdiff_t>(literalCount), all.begin());
    std::copy(distances.lengths.begin(), distances.lengths.begin() + static_cast<std::ptrdiff_t>(distances.used),
              all.begin() + static_cast<std::ptrdiff_t>(literalCount));
    const std::size_t total = literalCount + distances.used;

    std::array<std::uint32_t, 19> counts{};
    for (std::size_t i = 0; i < total; ++i) ++counts[all[i]];
    Code<19> lengthCode;
    lengthCode.fit(counts, kMaxLengthCodeLength);
    std::size_t lengthCount = 19;
    while (lengthCount > 4 && lengthCode.lengths[kCodeLengthOrder[lengthCount - 1]] == 0) --lengthCount;

    out.put(last ? 1 : 0, 1);
    out.put(2, 2);  // Huffman codes of the block's own
    out.put(literalCount - 257, 5);
    out.put(distances.used - 1, 5);
    out.put(lengthCount - 4, 4);
    out.flush();
    for (std::size_t i = 0; i < lengthCount; ++i) {
        out.put(lengthCode.lengths[kCodeLengthOrder[i]], 3);
        out.flush();
    }
    for (std::size_t i = 0; i < total; ++i) {
        out.put(lengthCode.bits[all[i]], lengthCode.lengths[all[i]]);
        out.flush();
    }
}

}  // namespace

void deflateRepeats(const unsigned char *data, std::size_t size, const RowLayout &layout, bool last,
                    std::vector<unsigned char> &out) {
    const Distances distances(layout);
    Counter counter;
    tokenize(data, size, distances, counter);
    std::array<std::uint32_t, kLiteralSymbols> counts = counter.counts();
    counts[kEndOfBlock] = 1;
    LiteralCode literals;
    literals.fit(counts, kMaxLiteralLength);
    const DistanceCode distanceBits = distanceCode(distances);

    // At most 12 bits a byte, the header, the end, an empty stored block and the packer's last store.
    const std::size_t start = out.size();
    out.resize(start + size + size / 2 + 1024);
    BitPacker packer(out.data() + start);
    putDynamicHeader(packer, last, literals, distanceBits);
    Emitter emitter(packer, literals, distanceBits, distances);
    tokenize(data, size, distances, emitter);
    packer = emitter.out;
    packer.put(literals.bits[kEndOfBlock], literals.lengths[kEndOfBlock]);
    if (!last) packer.put(0, 3);  // an empty stored block, not the last: its header, then byte-aligned
    const unsigned char *end = packer.finish();
    out.resize(static_cast<std::size_t>(end - out.data()));
    if (!last) out.insert(out.end(), {0x00, 0x00, 0xFF, 0xFF});
}

}  // namespace vellora_render
