// The writer's own deflate, checked from outside: its streams inflated by zlib, which knows nothing
// of how they were made; and its prefix codes held to what makes a code (no code the start of
// another, every bit pattern used) and, where the length limit does not bind, to the cost of
// Huffman's code worked out here on its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include <zlib.h>

#include "renderer/imagefiles/png/deflate_repeats.h"
#include "renderer/imagefiles/png/huffman_code.h"

namespace {

using Bytes = std::vector<unsigned char>;
using Counts = std::vector<std::uint32_t>;

// The least total cost (count times length, summed) of a code no longer than maxLength, by
// package-merge: the cheapest 2n - 2 items of the list built up from the leaves, each symbol's
// length being the number of those items it is in.
std::uint64_t limitedOptimalCost(const Counts &counts, unsigned maxLength) {
    struct Item {
        std::uint64_t weight;
        std::vector<unsigned> symbols;
    };
    std::vector<Item> leaves;
    for (std::size_t s = 0; s < counts.size(); ++s)
        if (counts[s] != 0) leaves.push_back(Item{counts[s], {static_cast<unsigned>(s)}});
    std::stable_sort(leaves.begin(), leaves.end(), [](const Item &a, const Item &b) { return a.weight < b.weight; });
    std::vector<Item> list = leaves;
    for (unsigned level = 2; level <= maxLength; ++level) {
        std::vector<Item> merged = leaves;
        for (std::size_t i = 0; i + 1 < list.size(); i += 2) {
            Item package{list[i].weight + list[i + 1].weight, list[i].symbols};
            package.symbols.insert(package.symbols.end(), list[i + 1].symbols.begin(), list[i + 1].symbols.end());
            merged.push_back(std::move(package));
        }
        std::stable_sort(merged.begin(), merged.end(), [](const Item &a, const Item &b) { return a.weight < b.weight; });
        list = std::move(merged);
    }
    std::uint64_t cost = 0;
    for (std::size_t i = 0; i < 2 * leaves.size() - 2; ++i)
        for (unsigned s : list[i].symbols) cost += counts[s];
    return cost;
}

Counts countsOf(const std::string &kind, std::size_t n) {
    Counts counts(n, 0);
    std::mt19937 rng(static_cast<unsigned>(n));
    for (std::size_t s = 0; s < n; ++s) {
        if (kind == "even") counts[s] = 1000;
        if (kind == "random") counts[s] = rng() % 5000;  // some unseen
        if (kind == "two") counts[s] = s == 3 || s == n - 1 ? 7 : 0;
        // Each count the sum of the two before: Huffman's tree is then a chain as deep as the symbols.
        if (kind == "chain") counts[s] = s < 2 ? 1 : (s < 40 ? counts[s - 1] + counts[s - 2] : 0);
        if (kind == "halving") counts[s] = s < 31 ? std::uint32_t(1) << (31 - s) : 1;
    }
    return counts;
}

TEST(HuffmanCode, LengthsMakeACompleteCodeWithinTheLimitAndCostWhatHuffmansDoes) {
    struct Case {
        const char *kind;
        std::size_t symbols;
        unsigned maxLength;
    };
    const Case cases[] = {{"even", 286, 12}, {"even", 19, 7},  {"random", 286, 12}, {"random", 286, 15},
                          {"random", 19, 7}, {"two", 30, 1},   {"two", 286, 12},    {"chain", 286, 12},
                          {"chain", 286, 15}, {"chain", 19, 7}, {"halving", 286, 12}, {"halving", 30, 5}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.kind) + ", " + std::to_string(c.symbols) + " symbols, at most " +
                     std::to_string(c.maxLength) + " bits");
        const Counts counts = countsOf(c.kind, c.symbols);
        std::vector<unsigned char> lengths(c.symbols, 99);
        vellora_render::fitCodeLengths(counts.data(), c.symbols, c.maxLength, lengths.data());
        std::uint64_t patterns = 0, cost = 0;  // patterns in units of 2^-maxLength
        unsigned longest = 0;
        for (std::size_t s = 0; s < c.symbols; ++s) {
            EXPECT_EQ(lengths[s] == 0, counts[s] == 0) << "symbol " << s;
            if (lengths[s] == 0) continue;
            EXPECT_LE(lengths[s], c.maxLength) << "symbol " << s;
            longest = std::max<unsigned>(longest, lengths[s]);
            patterns += std::uint64_t(1) << (c.maxLength - lengths[s]);
            cost += std::uint64_t(counts[s]) * lengths[s];
        }
        EXPECT_EQ(patterns, std::uint64_t(1) << c.maxLength) << "the code is not complete";
        // Huffman's own lengths where they fit in the limit (cost as without it); else lengths
        // fitted into it, a little dearer than the best there is (the chain, deeper than the
        // limit by far, costs more: about a tenth over at 7 bits).
        const std::uint64_t unlimited = limitedOptimalCost(counts, 64), best = limitedOptimalCost(counts, c.maxLength);
        EXPECT_GE(cost, best);
        if (best == unlimited) {
            EXPECT_EQ(cost, best);
        } else if (std::string(c.kind) != "chain") {
            EXPECT_LE(static_cast<double>(cost), 1.02 * static_cast<double>(best));
        }

        // Canonical codes: none the beginning of another (deflate sends a code's first bit first,
        // so the codes held reversed are compared from their low bits).
        std::vector<std::uint16_t> codes(c.symbols);
        vellora_render::canonicalCodes(lengths.data(), c.symbols, codes.data());
        for (std::size_t a = 0; a < c.symbols; ++a)
            for (std::size_t b = 0; b < c.symbols; ++b) {
                if (a == b || lengths[a] == 0 || lengths[b] == 0 || lengths[a] > lengths[b]) continue;
                const unsigned mask = (1u << lengths[a]) - 1;
                EXPECT_NE(codes[a], codes[b] & mask) << "code " << a << " begins code " << b;
            }
    }
}

TEST(HuffmanCode, RefusesWhatNoCompleteCodeFits) {
    const Counts one = {0, 5, 0};
    std::vector<unsigned char> lengths(3);
    EXPECT_THROW(vellora_render::fitCodeLengths(one.data(), 3, 7, lengths.data()), std::invalid_argument);
    const Counts five(5, 1);
    lengths.resize(5);
    EXPECT_THROW(vellora_render::fitCodeLengths(five.data(), 5, 2, lengths.data()), std::invalid_argument);
}

// The raw stream inflated by zlib; with `closed`, it must end (its final block) exactly at its last
// byte. A stream that is not the last is closed here with an empty final stored block.
std::string inflateRaw(Bytes stream, bool last, std::size_t expected, Bytes *data) {
    if (!last) stream.insert(stream.end(), {0x01, 0x00, 0x00, 0xFF, 0xFF});
    z_stream z{};
    if (inflateInit2(&z, -15) != Z_OK) return "no inflate";
    data->assign(expected + 16, 0);
    z.next_in = stream.data();
    z.avail_in = static_cast<uInt>(stream.size());
    z.next_out = data->data();
    z.avail_out = static_cast<uInt>(data->size());
    const int status = inflate(&z, Z_FINISH);
    const std::string msg = z.msg != nullptr ? z.msg : "";
    data->resize(z.total_out);
    const bool whole = z.avail_in == 0;
    inflateEnd(&z);
    if (status != Z_STREAM_END) return "zlib says " + std::to_string(status) + " " + msg;
    if (!whole) return "the stream runs on past its final block";
    return "";
}

// Filtered rows of several kinds, `rowBytes` to a row (its filter byte first).
Bytes rowsOf(const std::string &kind, std::size_t size, std::size_t pixelBytes, std::size_t rowBytes) {
    std::mt19937 rng(static_cast<unsigned>(size + pixelBytes));
    Bytes b(size);
    for (std::size_t i = 0; i < size; ++i) {
        const std::size_t x = i % rowBytes;
        if (kind == "noise") b[i] = static_cast<unsigned char>(rng());
        if (kind == "small deltas") b[i] = static_cast<unsigned char>(rng() % 7 - 3);
        // Flat areas: runs of zeros, broken now and then.
        if (kind == "flat") b[i] = rng() % 500 == 0 ? static_cast<unsigned char>(rng()) : 0;
        // The same pixel over and over, with a different one now and then.
        if (kind == "pixels") b[i] = i >= pixelBytes && rng() % 300 != 0 ? b[i - pixelBytes] : static_cast<unsigned char>(rng());
        // Every row like the one above.
        if (kind == "rows") b[i] = i >= rowBytes ? b[i - rowBytes] : static_cast<unsigned char>(x == 0 ? 2 : rng());
    }
    return b;
}

TEST(DeflateRepeats, ZlibInflatesEveryStreamToItsData) {
    struct Layout {
        std::size_t pixelBytes, rowBytes;
    };
    // Grey, RGB, RGBA, RGBA of 16 bits; a row past the 32 KiB window; a row no longer than a pixel.
    const Layout layouts[] = {{1, 101}, {3, 3 * 67 + 1}, {4, 4 * 250 + 1}, {8, 8 * 33 + 1}, {4, 4 * 9000 + 1}, {4, 4}};
    const char *const kinds[] = {"noise", "small deltas", "flat", "pixels", "rows"};
    const std::size_t sizes[] = {0, 1, 3, 4, 5, 7, 8, 9, 13, 1000, 150001};
    for (const Layout &layout : layouts) {
        for (const char *kind : kinds) {
            for (std::size_t size : sizes) {
                for (bool last : {true, false}) {
                    SCOPED_TRACE(std::string(kind) + ", " + std::to_string(size) + " bytes, pixels of " +
                                 std::to_string(layout.pixelBytes) + ", rows of " + std::to_string(layout.rowBytes) +
                                 (last ? ", last" : ", not last"));
                    const Bytes data = rowsOf(kind, size, layout.pixelBytes, layout.rowBytes);
                    vellora_render::RowLayout rows;
                    rows.pixelBytes = layout.pixelBytes;
                    rows.rowBytes = layout.rowBytes;
                    Bytes stream = {0xAB};  // the coder appends to what the buffer holds
                    vellora_render::deflateRepeats(data.data(), data.size(), rows, last, stream);
                    ASSERT_EQ(stream[0], 0xAB);
                    stream.erase(stream.begin());
                    if (!last) {
                        // Closed by an empty stored block on a byte boundary, as a sync flush closes one.
                        ASSERT_GE(stream.size(), 4u);
                        EXPECT_EQ(Bytes(stream.end() - 4, stream.end()), (Bytes{0x00, 0x00, 0xFF, 0xFF}));
                    }
                    Bytes back;
                    ASSERT_EQ(inflateRaw(stream, last, data.size(), &back), "");
                    EXPECT_TRUE(back == data);
                }
            }
        }
    }
}

// Repeats are found where they are: flat areas, repeated pixels and repeated rows come out far
// smaller than literals alone could make them (a byte's code is a bit at least).
TEST(DeflateRepeats, RunsOfPixelsAndRowsBecomeCopies) {
    const std::size_t size = 1 << 20, rowBytes = 4 * 1000 + 1;
    vellora_render::RowLayout rows;
    rows.pixelBytes = 4;
    rows.rowBytes = rowBytes;
    for (const char *kind : {"flat", "pixels", "rows"}) {
        const Bytes data = rowsOf(kind, size, 4, rowBytes);
        Bytes stream;
        vellora_render::deflateRepeats(data.data(), data.size(), rows, true, stream);
        EXPECT_LT(stream.size(), size / 16) << kind;
        Bytes back;
        ASSERT_EQ(inflateRaw(stream, true, size, &back), "") << kind;
        EXPECT_TRUE(back == data) << kind;
    }
}

}  // namespace
