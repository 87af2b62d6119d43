// One zlib stream deflated in pieces and joined, checked by zlib's inflate, which knows nothing of
// how it was made (and checks the Adler-32): every deflater the writers use, on data that leads
// them to stored, fixed and dynamic blocks, cut into empty, tiny and many-block pieces.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <zlib.h>

#include "renderer/imagefiles/png/isal_deflater.h"
#include "renderer/imagefiles/png/libdeflate_whole.h"
#include "renderer/imagefiles/png_rows/zlib_pieces.h"
#include "renderer/imagefiles/portable_png/zlib_deflater.h"

namespace {

using Bytes = std::vector<unsigned char>;
using namespace vellora_render;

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

std::string inflateZlib(const Bytes &stream, Bytes *data, std::size_t expected) {
    data->assign(expected + 1, 0);
    uLongf size = static_cast<uLongf>(data->size());
    const int status = uncompress(data->data(), &size, stream.data(), static_cast<uLong>(stream.size()));
    if (status != Z_OK) return "zlib says " + std::to_string(status);
    data->resize(size);
    return "";
}

struct Deflater {
    const char *name;
    DeflaterMaker make;
    bool piecesOnly;  // false: a whole-stream deflater, given one piece
};

const Deflater kDeflaters[] = {
    {"ISA-L 1", [] { return makeIsalDeflater(1); }, true},
    {"ISA-L 3", [] { return makeIsalDeflater(3); }, true},
    {"zlib 6", [] { return makeZlibDeflater(6); }, true},
    {"libdeflate 12", [] { return makeLibdeflateWhole(); }, false},
};

}  // namespace

TEST(ZlibPieces, JoinedPiecesInflateToTheWholeData) {
    const std::vector<std::vector<std::size_t>> splits = {
        {}, {70000}, {0, 1, 5}, {120000, 1, 0, 90000, 33}, {300000, 250001}, {0}};
    for (const Deflater &deflater : kDeflaters) {
        for (const char *kind : {"noise", "zeros", "rows", "words"}) {
            for (const std::vector<std::size_t> &sizes : splits) {
                if (!deflater.piecesOnly && sizes.size() > 1) continue;
                SCOPED_TRACE(std::string(deflater.name) + ", " + kind + ", " + std::to_string(sizes.size()) + " pieces");
                std::vector<Bytes> pieces;
                Bytes whole;
                for (std::size_t size : sizes) {
                    pieces.push_back(sample(kind, size, static_cast<unsigned>(pieces.size() + size)));
                    whole.insert(whole.end(), pieces.back().begin(), pieces.back().end());
                }
                const PieceFill fill = [&](std::size_t i, Bytes &bytes) { bytes = pieces[i]; };
                const Bytes stream = zlibStreamInPieces(pieces.size(), ZlibEffort::Fastest, true, deflater.make, fill);
                ASSERT_GE(stream.size(), 6u);
                EXPECT_EQ((stream[0] * 256 + stream[1]) % 31, 0);  // a valid zlib header
                Bytes back;
                ASSERT_EQ(inflateZlib(stream, &back, whole.size()), "");
                EXPECT_TRUE(back == whole);
                // The same stream on one thread.
                EXPECT_TRUE(stream == zlibStreamInPieces(pieces.size(), ZlibEffort::Fastest, false, deflater.make, fill));
            }
        }
    }
}

TEST(ZlibPieces, TheHeaderRecordsTheEffortAndStaysValid) {
    for (ZlibEffort effort : {ZlibEffort::Fastest, ZlibEffort::Most}) {
        const Bytes stream = zlibStreamInPieces(1, effort, false, kDeflaters[0].make,
                                                [](std::size_t, Bytes &bytes) { bytes = sample("rows", 999, 3); });
        EXPECT_EQ(stream[0], 0x78);
        EXPECT_EQ((stream[0] * 256 + stream[1]) % 31, 0);
        EXPECT_EQ(stream[1] >> 6, effort == ZlibEffort::Most ? 3 : 0);
    }
}

TEST(ZlibPieces, WhatAPieceOrADeflaterThrowsReachesTheCaller) {
    const auto fill = [](std::size_t i, Bytes &bytes) {
        if (i == 4) throw std::runtime_error("piece 4");
        bytes = sample("rows", 1000, 1);
    };
    EXPECT_THROW(zlibStreamInPieces(6, ZlibEffort::Fastest, true, kDeflaters[0].make, fill), std::runtime_error);
    // libdeflate cannot end a piece that others follow, and says so rather than make a broken stream.
    EXPECT_THROW(zlibStreamInPieces(2, ZlibEffort::Most, true, kDeflaters[3].make,
                                    [](std::size_t, Bytes &bytes) { bytes = sample("rows", 1000, 1); }),
                 std::logic_error);
}

// The stream goes out while it is made: on one thread, each piece's bytes reach the sink before the
// next piece is filled, so the whole stream is never held; on every thread the bytes arrive in
// order and make the same stream. A sink that throws stops the pieces not yet begun.
TEST(ZlibPieces, EachPieceGoesOutBeforeTheNextIsMadeAndASinkThrowStopsThem) {
    constexpr std::size_t kPieces = 6;
    std::vector<std::string> events;
    const PieceFill fill = [&](std::size_t i, Bytes &bytes) {
        events.push_back("fill " + std::to_string(i));
        bytes = sample("rows", 50000, static_cast<unsigned>(i));
    };
    Bytes stream;
    zlibStreamInPieces(kPieces, ZlibEffort::Fastest, false, kDeflaters[0].make, fill,
                       [&](const unsigned char *data, std::size_t size) {
                           // The 2-byte header and 4-byte Adler-32 apart from pieces of some kilobytes.
                           events.push_back(size > 4 ? "piece" : "frame");
                           stream.insert(stream.end(), data, data + size);
                       });
    std::vector<std::string> expected = {"frame"};
    for (std::size_t i = 0; i < kPieces; ++i) {
        expected.push_back("fill " + std::to_string(i));
        expected.push_back("piece");
    }
    expected.push_back("frame");
    EXPECT_EQ(events, expected);
    const PieceFill quiet = [](std::size_t i, Bytes &bytes) { bytes = sample("rows", 50000, static_cast<unsigned>(i)); };
    EXPECT_TRUE(stream == zlibStreamInPieces(kPieces, ZlibEffort::Fastest, true, kDeflaters[0].make, quiet));

    std::size_t filled = 0;
    const PieceFill counted = [&](std::size_t i, Bytes &bytes) {
        ++filled;
        bytes = sample("rows", 50000, static_cast<unsigned>(i));
    };
    std::size_t calls = 0;
    EXPECT_THROW(zlibStreamInPieces(kPieces, ZlibEffort::Fastest, false, kDeflaters[0].make, counted,
                                    [&](const unsigned char *, std::size_t) {
                                        if (++calls == 3) throw std::runtime_error("disk full");
                                    }),
                 std::runtime_error);
    EXPECT_EQ(filled, 2u);  // the header and pieces 0 and 1 went out; the throw came with piece 1
}

// Frames that finish rendering together are written spread at once: their streams share one set of
// helpers, at most one fewer than the processors, which each stream takes back when it ends. Counted
// as the most pieces being made at one moment, each piece taking a millisecond.
TEST(ZlibPieces, StreamsAtOnceShareOneSetOfHelpers) {
    const unsigned hardware = std::max(1u, std::thread::hardware_concurrency());
    std::atomic<int> filling{0}, most{0};
    const PieceFill fill = [&](std::size_t, Bytes &bytes) {
        const int now = ++filling;
        for (int seen = most.load(); now > seen && !most.compare_exchange_weak(seen, now);) {
        }
        bytes.assign(256, 7);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        --filling;
    };
    const auto stream = [&] { return zlibStreamInPieces(64, ZlibEffort::Fastest, true, kDeflaters[0].make, fill); };
    const int streams = 4;
    std::vector<std::thread> writers;
    for (int i = 0; i < streams; ++i) writers.emplace_back(stream);
    for (std::thread &w : writers) w.join();
    EXPECT_LE(most.load(), streams + static_cast<int>(hardware) - 1);

    // Every helper is free again: a lone stream works on more than its own thread.
    most = 0;
    Bytes data;
    EXPECT_EQ(inflateZlib(stream(), &data, 64 * 256), "");
    EXPECT_EQ(data, Bytes(64 * 256, 7));
    if (hardware > 1) {
        EXPECT_GT(most.load(), 1);
    }
}
