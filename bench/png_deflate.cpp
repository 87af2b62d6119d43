// The PNG writer's two fast ways to deflate a frame's filtered rows, side by side on one core:
// without a search (deflate_repeats.h) against libdeflate's fastest level with the walk over its
// blocks that joining pieces needs (deflate_pieces.h). The frame is UHD, RGBA, a smooth picture
// with a little grey noise as a photograph carries (as bench/renderer_keeps_up.sh's input), every
// row filtered by the row above as the writer's fast level does. Counters: the compressed size as a
// share of the rows.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "renderer/imagefiles/png/deflate_pieces.h"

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

void deflateFrame(benchmark::State &state, vellora_render::PieceCoding coding, bool sixteen) {
    static const std::vector<unsigned char> frames[2] = {filteredFrame(false), filteredFrame(true)};
    const std::vector<unsigned char> &rows = frames[sixteen ? 1 : 0];
    vellora_render::RowLayout layout;
    layout.pixelBytes = sixteen ? 8 : 4;
    layout.rowBytes = 1 + layout.pixelBytes * kWidth;
    const std::size_t pieceRows = (std::size_t(4) << 20) / layout.rowBytes;
    const std::size_t pieces = (kHeight + pieceRows - 1) / pieceRows;
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::vector<unsigned char> stream = vellora_render::deflatePieces(
            pieces, coding, layout, false, [&](std::size_t i, std::vector<unsigned char> &piece) {
                const std::size_t first = i * pieceRows * layout.rowBytes;
                const std::size_t end = std::min(rows.size(), first + pieceRows * layout.rowBytes);
                piece.assign(rows.begin() + static_cast<std::ptrdiff_t>(first), rows.begin() + static_cast<std::ptrdiff_t>(end));
            });
        bytes = stream.size();
        benchmark::DoNotOptimize(stream.data());
    }
    state.counters["share"] = static_cast<double>(bytes) / static_cast<double>(rows.size());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * rows.size()));
}

}  // namespace

BENCHMARK_CAPTURE(deflateFrame, repeats_8bit, vellora_render::PieceCoding::Repeats, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(deflateFrame, search_8bit, vellora_render::PieceCoding::Search, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(deflateFrame, repeats_16bit, vellora_render::PieceCoding::Repeats, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(deflateFrame, search_16bit, vellora_render::PieceCoding::Search, true)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
