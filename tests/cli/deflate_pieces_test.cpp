// Deflate streams taken apart and put together, checked by zlib, which knows nothing of how they
// were made: the ends found in streams zlib wrote in every kind of block, against the block
// boundaries zlib's own inflate reports; and pieces compressed apart, in each way, and joined,
// inflated by zlib (which checks the Adler-32 too) back to the whole data.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include <zlib.h>

#include "renderer/imagefiles/png/deflate_ends.h"
#include "renderer/imagefiles/png/deflate_pieces.h"

namespace {

using Bytes = std::vector<unsigned char>;
using vellora_render::DeflateEnds;

// Kinds of data that lead a compressor to stored, fixed and dynamic blocks.
Bytes sample(const std::string &kind, std::size_t size, unsigned seed) {
    std::mt19937 rng(seed);
    Bytes b(size);
    for (std::size_t i = 0; i < size; ++i) {
        if (kind == "noise") b[i] = static_cast<unsigned char>(rng());
        if (kind == "zeros") b[i] = 0;
        if (kind == "rows") b[i] = static_cast<unsigned char>((i % 997) * 3 + (i / 997) * 7 + rng() % 5);
        if (kind == "words") b[i] = static_cast<unsigned char>("glass pane frost rim "[(i * 7 + rng() % 3) % 21]);
    }
    return b;
}

const char *const kKinds[] = {"noise", "zeros", "rows", "words"};

// A raw deflate stream by zlib at the level and strategy.
Bytes zlibDeflate(const Bytes &data, int level, int strategy) {
    z_stream z{};
    EXPECT_EQ(deflateInit2(&z, level, Z_DEFLATED, -15, 8, strategy), Z_OK);
    Bytes out(deflateBound(&z, static_cast<uLong>(data.size())) + 16);
    z.next_in = const_cast<unsigned char *>(data.data());
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

// The ends as zlib's inflate sees them: stopping at every block boundary (the last block's end
// included, before it skips the padding to the stream's end), it tells how many bits of the last
// byte it took are still unread.
DeflateEnds zlibEnds(const Bytes &stream, std::size_t dataSize) {
    z_stream z{};
    EXPECT_EQ(inflateInit2(&z, -15), Z_OK);
    Bytes out(dataSize + 1);
    z.next_in = const_cast<unsigned char *>(stream.data());
    z.avail_in = static_cast<uInt>(stream.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    std::size_t boundary = 0, previous = 0;
    int status = Z_OK;
    while (status == Z_OK) {
        status = inflate(&z, Z_BLOCK);
        const std::size_t at = z.total_in * 8 - static_cast<std::size_t>(z.data_type & 7);
        if ((z.data_type & 128) != 0 && status == Z_OK) {
            if (at != boundary) previous = boundary;
            boundary = at;
        }
    }
    EXPECT_EQ(status, Z_STREAM_END);
    inflateEnd(&z);
    DeflateEnds ends;
    ends.lastBlockBit = previous;
    ends.endBit = boundary;
    return ends;
}

// The zlib stream inflated by zlib, or a note of what went wrong.
std::string inflateZlib(const Bytes &stream, Bytes *data, std::size_t expected) {
    data->assign(expected + 1, 0);
    uLongf size = static_cast<uLongf>(data->size());
    const int status = uncompress(data->data(), &size, stream.data(), static_cast<uLong>(stream.size()));
    if (status != Z_OK) return "zlib says " + std::to_string(status);
    data->resize(size);
    return "";
}

}  // namespace

TEST(DeflateEnds, FindTheBoundariesZlibsInflateReportsInEveryKindOfBlock) {
    struct Way {
        const char *label;
        int level, strategy;
    };
    const Way ways[] = {{"stored", 0, Z_DEFAULT_STRATEGY}, {"fixed", 6, Z_FIXED},
                        {"dynamic", 9, Z_DEFAULT_STRATEGY}, {"Huffman only", 1, Z_HUFFMAN_ONLY},
                        {"runs", 1, Z_RLE}};
    for (const Way &way : ways) {
        for (const char *kind : kKinds) {
            for (std::size_t size : {std::size_t(0), std::size_t(1), std::size_t(3000), std::size_t(200000)}) {
                SCOPED_TRACE(std::string(way.label) + ", " + kind + ", " + std::to_string(size) + " bytes");
                const Bytes data = sample(kind, size, static_cast<unsigned>(size));
                const Bytes stream = zlibDeflate(data, way.level, way.strategy);
                DeflateEnds ours;
                ASSERT_TRUE(vellora_render::findDeflateEnds(stream.data(), stream.size(), &ours));
                const DeflateEnds theirs = zlibEnds(stream, data.size());
                EXPECT_EQ(ours.lastBlockBit, theirs.lastBlockBit);
                EXPECT_EQ(ours.endBit, theirs.endBit);
            }
        }
    }
}

TEST(DeflateEnds, RefuseStreamsCutShortRunOnOrMissing) {
    const Bytes stream = zlibDeflate(sample("rows", 5000, 1), 9, Z_DEFAULT_STRATEGY);
    DeflateEnds ends;
    for (std::size_t size = 0; size < stream.size(); ++size)
        EXPECT_FALSE(vellora_render::findDeflateEnds(stream.data(), size, &ends)) << "cut to " << size << " bytes";
    Bytes longer = stream;
    longer.push_back(0);
    EXPECT_FALSE(vellora_render::findDeflateEnds(longer.data(), longer.size(), &ends));
    EXPECT_FALSE(vellora_render::findDeflateEnds(nullptr, 0, &ends));
    // A reserved block type, and a stored block whose length and complement disagree.
    const unsigned char reserved[] = {0x07, 0x00};
    EXPECT_FALSE(vellora_render::findDeflateEnds(reserved, sizeof reserved, &ends));
    const unsigned char badStored[] = {0x01, 0x01, 0x00, 0xFF, 0xFF, 0x41};
    EXPECT_FALSE(vellora_render::findDeflateEnds(badStored, sizeof badStored, &ends));
    // Any byte changed: an answer or a refusal, never a read outside the stream (sanitizer builds).
    for (std::size_t i = 0; i < stream.size(); i += 7) {
        Bytes damaged = stream;
        damaged[i] ^= static_cast<unsigned char>(0x5A + i);
        if (vellora_render::findDeflateEnds(damaged.data(), damaged.size(), &ends)) {
            EXPECT_LE(ends.lastBlockBit, ends.endBit);
            EXPECT_EQ((ends.endBit + 7) / 8, damaged.size());
        }
    }
}

TEST(DeflatePieces, JoinedPiecesInflateToTheWholeData) {
    // Empty pieces, one-byte pieces, and pieces long enough for several blocks each.
    const std::vector<std::vector<std::size_t>> splits = {
        {70000}, {0, 1, 5}, {120000, 1, 0, 90000, 33}, {300000, 250001}};
    const std::pair<const char *, vellora_render::PieceCoding> codings[] = {
        {"repeats", vellora_render::PieceCoding::Repeats},
        {"search", vellora_render::PieceCoding::Search},
        {"thorough", vellora_render::PieceCoding::Thorough}};
    vellora_render::RowLayout rows;
    rows.pixelBytes = 4;
    rows.rowBytes = 997;
    for (const auto &[name, coding] : codings) {
        for (const char *kind : kKinds) {
            for (const std::vector<std::size_t> &sizes : splits) {
                SCOPED_TRACE(std::string(name) + ", " + kind + ", " + std::to_string(sizes.size()) + " pieces");
                std::vector<Bytes> pieces;
                Bytes whole;
                for (std::size_t size : sizes) {
                    pieces.push_back(sample(kind, size, static_cast<unsigned>(pieces.size() + size)));
                    whole.insert(whole.end(), pieces.back().begin(), pieces.back().end());
                }
                const Bytes stream = vellora_render::deflatePieces(
                    pieces.size(), coding, rows, true, [&](std::size_t i, Bytes &bytes) { bytes = pieces[i]; });
                ASSERT_GE(stream.size(), 6u);
                EXPECT_EQ((stream[0] * 256 + stream[1]) % 31, 0);  // a valid zlib header
                Bytes back;
                ASSERT_EQ(inflateZlib(stream, &back, whole.size()), "");
                EXPECT_TRUE(back == whole);
                // The same stream on one thread.
                EXPECT_TRUE(stream == vellora_render::deflatePieces(pieces.size(), coding, rows, false,
                                                                    [&](std::size_t i, Bytes &bytes) { bytes = pieces[i]; }));
            }
        }
    }
}

TEST(DeflatePieces, WhatAPieceThrowsReachesTheCaller) {
    for (vellora_render::PieceCoding coding :
         {vellora_render::PieceCoding::Repeats, vellora_render::PieceCoding::Search}) {
        EXPECT_THROW(vellora_render::deflatePieces(6, coding, vellora_render::RowLayout{}, true,
                                                   [](std::size_t i, Bytes &bytes) {
                                                       if (i == 4) throw std::runtime_error("piece 4");
                                                       bytes = sample("rows", 1000, 1);
                                                   }),
                     std::runtime_error);
    }
}
