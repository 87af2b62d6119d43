// The PNG writer's deflate of a frame's filtered rows on one core: ISA-L's levels 1 and 2 in 4 MiB
// pieces joined into one stream (png_rows/zlib_pieces.h; the writer's fast level is ISA-L's 2)
// against libdeflate's fastest level over the whole frame, the yardstick for size; and for the
// small files, ISA-L's most thorough level in pieces against libdeflate's most thorough level over
// the whole frame (the writer's small level). The
// frame is UHD, RGBA, a smooth picture with a little grey noise as a photograph carries (as
// bench/renderer_keeps_up.sh's input), every row filtered by the row above as the writer's fast
// level does. Counters: the compressed size as a share of the rows.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include <libdeflate.h>

#include "renderer/imagefiles/png/isal_deflater.h"
#include "renderer/imagefiles/png/libdeflate_whole.h"
#include "renderer/imagefiles/png_rows/png_file_rows.h"
#include "renderer/imagefiles/png_rows/zlib_pieces.h"

namespace {

constexpr int kWidth = 3840, kHeight = 2160;

// Rows of file bytes filtered by the row above, each behind its filter type byte.
std::vector<unsigned char> filteredFrame(bool sixteen) {
    const int bytesPerSample = sixteen ? 2 : 1;
    const std::size_t stride = static_cast<std::size_t>(kWidth) * 4 * bytesPerSample;
    const double white = sixteen ? 65535.0 : 255.0;
    std::mt19937 rng(7);
    std::normal_distribution<double> noise(0.0, 0.02);
    std::vector<unsigned char> rows((stride + 1) * kHeight), above(stride, 0), line(stride);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const double grain = noise(rng);
            for (int c = 0; c < 4; ++c) {
                const double smooth = 0.5 + 0.3 * std::sin(x / (150.0 + 40 * c)) * std::cos(y / 110.0);
                const double v = c == 3 ? 1.0 : std::fmin(1.0, std::fmax(0.0, smooth + grain));
                const unsigned sample = static_cast<unsigned>(std::lround(v * white));
                unsigned char *at = &line[(static_cast<std::size_t>(x) * 4 + c) * bytesPerSample];
                if (sixteen) {
                    at[0] = static_cast<unsigned char>(sample >> 8);
                    at[1] = static_cast<unsigned char>(sample);
                } else {
                    at[0] = static_cast<unsigned char>(sample);
                }
            }
        }
        unsigned char *out = &rows[static_cast<std::size_t>(y) * (stride + 1)];
        out[0] = 2;  // up
        for (std::size_t i = 0; i < stride; ++i) out[i + 1] = static_cast<unsigned char>(line[i] - above[i]);
        above.swap(line);
    }
    return rows;
}

enum class Way { IsalFastPieces, IsalLevel2Pieces, LibdeflateFastWhole, IsalThoroughPieces, LibdeflateThoroughWhole };

std::vector<unsigned char> deflateWith(Way way, const std::vector<unsigned char> &rows, std::size_t rowBytes) {
    using namespace vellora_render;
    if (way == Way::LibdeflateFastWhole) {
        libdeflate_compressor *c = libdeflate_alloc_compressor(1);
        std::vector<unsigned char> out(libdeflate_zlib_compress_bound(c, rows.size()));
        out.resize(libdeflate_zlib_compress(c, rows.data(), rows.size(), out.data(), out.size()));
        libdeflate_free_compressor(c);
        return out;
    }
    const bool whole = way == Way::LibdeflateThoroughWhole;
    const std::size_t pieceRows = whole ? kHeight : kPngPieceBytes / rowBytes;
    const std::size_t pieces = (kHeight + pieceRows - 1) / pieceRows;
    const DeflaterMaker maker = [way]() -> std::unique_ptr<PieceDeflater> {
        if (way == Way::LibdeflateThoroughWhole) return makeLibdeflateWhole();
        return makeIsalDeflater(way == Way::IsalFastPieces ? 1 : way == Way::IsalLevel2Pieces ? 2 : 3);
    };
    return zlibStreamInPieces(pieces, ZlibEffort::Fastest, false, maker, [&](std::size_t i, std::vector<unsigned char> &piece) {
        const std::size_t first = i * pieceRows * rowBytes;
        const std::size_t end = std::min(rows.size(), first + pieceRows * rowBytes);
        piece.assign(rows.begin() + static_cast<std::ptrdiff_t>(first), rows.begin() + static_cast<std::ptrdiff_t>(end));
    });
}

void deflateFrame(benchmark::State &state, Way way, bool sixteen) {
    static const std::vector<unsigned char> frames[2] = {filteredFrame(false), filteredFrame(true)};
    const std::vector<unsigned char> &rows = frames[sixteen ? 1 : 0];
    const std::size_t rowBytes = 1 + (sixteen ? 8 : 4) * static_cast<std::size_t>(kWidth);
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::vector<unsigned char> stream = deflateWith(way, rows, rowBytes);
        bytes = stream.size();
        benchmark::DoNotOptimize(stream.data());
    }
    state.counters["share"] = static_cast<double>(bytes) / static_cast<double>(rows.size());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * rows.size()));
}

}  // namespace

BENCHMARK_CAPTURE(deflateFrame, isal1_pieces_8bit, Way::IsalFastPieces, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(deflateFrame, libdeflate1_whole_8bit, Way::LibdeflateFastWhole, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(deflateFrame, isal1_pieces_16bit, Way::IsalFastPieces, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(deflateFrame, libdeflate1_whole_16bit, Way::LibdeflateFastWhole, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(deflateFrame, isal2_pieces_8bit, Way::IsalLevel2Pieces, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(deflateFrame, isal2_pieces_16bit, Way::IsalLevel2Pieces, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(deflateFrame, isal3_pieces_8bit, Way::IsalThoroughPieces, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(deflateFrame, libdeflate12_whole_8bit, Way::LibdeflateThoroughWhole, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(deflateFrame, isal3_pieces_16bit, Way::IsalThoroughPieces, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(deflateFrame, libdeflate12_whole_16bit, Way::LibdeflateThoroughWhole, true)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
