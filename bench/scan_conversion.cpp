// The headless host's scan conversion of a mask outline into a layer's alpha (the host's mask call,
// anti-aliased), on hostile outlines beside an ordinary one on the same layer:
//
//   ordinary_100      100 smooth vertices on a gently waving ring: the yardstick for each layer size;
//   jump_N            N corners jumping around a circle by the golden angle, so that nearly every
//                     side crosses hundreds of others (3000: most rows swept exactly; 10000 and
//                     30000: rows past the sweep's budget are sampled);
//   smooth_20000      20000 smooth vertices on a waving ring over a UHD layer;
//   svg_zigzag        the 130 KB path data "M320 180v9v-9v9..." (52000 segments running up and down
//                     one line), read by the renderer's path-data reader and scan-converted;
//   mask_file_100000  a 10 MB mask file of 100000 curved vertices (a ring waving at two scales,
//                     handles along the curve), read by the renderer's mask-file reader and
//                     scan-converted;
//   random_handles    100000 vertices on a ring with handles up to 8 pixels long in any direction:
//                     loops and cusps everywhere, flattened up to the flattener's point budget;
//   random_N          N corners anywhere on the layer, so that sides cross everywhere (about N^2 / 10
//                     crossings): 10000 to 250000 on 1024 x 1024, and 20000 to 1000000 on a UHD
//                     layer, where the whole mask call must stay under 2 s.
//
// RowPaths compares, on the rows of one random_5000 outline over 512 x 512, the exact sweep with its
// budget lifted (every crossing swept), the way the scan conversion takes (a sweep that gives up at
// its budget, then sampling) and the sampling alone: the first against the second is what bounding
// the work saves, the second against the third what the sweep's attempts cost before they give up.
//
// The reading cases need the renderer's library (vellora_render_cli); without it they are left out.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "headless/raster/crossing_sweep.h"
#include "headless/raster/mask_outline.h"
#include "headless/raster/outline_flattening.h"
#include "headless/raster/polygon_edges.h"
#include "headless/raster/row_accumulator.h"
#include "headless/raster/sampled_row.h"
#include "headless/raster/scan_conversion.h"
#include "headless/world.h"
#ifdef VELLORA_BENCH_READERS
#include "renderer/cli/masks/mask_file.h"
#include "renderer/cli/masks/svg_path.h"
#endif

namespace {

using headless::MaskOutline;

const double kTau = 2.0 * std::acos(-1.0);

struct Layer {
    const char *label;
    A_long width, height;
};

constexpr Layer kSmall{"240x180", 240, 180};
constexpr Layer kDemo{"640x400", 640, 400};
constexpr Layer kUhd{"3840x2160", 3840, 2160};
constexpr Layer kSquare{"1024x1024", 1024, 1024};
constexpr Layer kTile{"512x512", 512, 512};

// A ring around the layer's centre whose radius waves as r (1 + a sin(f t) + b sin(g t)), each vertex
// with handles along the curve a third of the way to its neighbours.
MaskOutline wavingRing(const Layer &layer, int vertices, double a, int f, double b, int g) {
    const double cx = layer.width / 2.0, cy = layer.height / 2.0, r = 0.42 * std::min(layer.width, layer.height);
    MaskOutline outline;
    for (int k = 0; k < vertices; ++k) {
        const double t = kTau * k / vertices;
        const double radius = r * (1.0 + a * std::sin(f * t) + b * std::sin(g * t));
        const double dr = r * (a * f * std::cos(f * t) + b * g * std::cos(g * t));
        const double dx = dr * std::cos(t) - radius * std::sin(t), dy = dr * std::sin(t) + radius * std::cos(t);
        const double h = kTau / vertices / 3.0;
        outline.vertices.push_back(headless::smoothVertex(cx + radius * std::cos(t), cy + radius * std::sin(t), -dx * h,
                                                          -dy * h, dx * h, dy * h));
    }
    return outline;
}

MaskOutline jumpAround(const Layer &layer, int vertices) {
    const double cx = layer.width / 2.0, cy = layer.height / 2.0, r = 0.45 * std::min(layer.width, layer.height);
    const double goldenAngle = kTau * (1.0 - (std::sqrt(5.0) - 1.0) / 2.0);
    std::vector<double> xy;
    for (int k = 0; k < vertices; ++k) {
        xy.push_back(cx + r * std::cos(k * goldenAngle));
        xy.push_back(cy + r * std::sin(k * goldenAngle));
    }
    return headless::polygonOutline(xy);
}

// A fixed sequence, so every run draws the same outline.
class Sequence {
public:
    double next() {
        state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
        return double(state_ >> 11) * 0x1.0p-53;
    }

private:
    std::uint64_t state_ = 20240611;
};

MaskOutline randomHandles(const Layer &layer, int vertices) {
    const double cx = layer.width / 2.0, cy = layer.height / 2.0, r = 0.4 * std::min(layer.width, layer.height);
    Sequence random;
    auto within = [&](double reach) { return reach * (2.0 * random.next() - 1.0); };
    MaskOutline outline;
    for (int k = 0; k < vertices; ++k) {
        const double t = kTau * k / vertices, radius = r + within(8.0);
        outline.vertices.push_back(headless::smoothVertex(cx + radius * std::cos(t), cy + radius * std::sin(t), within(8.0),
                                                          within(8.0), within(8.0), within(8.0)));
    }
    return outline;
}

MaskOutline randomCorners(const Layer &layer, int vertices) {
    Sequence random;
    std::vector<double> xy;
    for (int k = 0; k < vertices; ++k) {
        xy.push_back(layer.width * random.next());
        xy.push_back(layer.height * random.next());
    }
    return headless::polygonOutline(xy);
}

// Scan-converts the outline that make() gives into an opaque 8-bit layer, as the host's mask call
// does; make() runs inside the timing, so reading a mask's text counts.
template <typename Make>
void maskLayer(benchmark::State &state, const Layer &layer, Make make) {
    headless::World world(layer.width, layer.height, false);
    world.fill(255, 255, 255, 255);
    std::size_t vertices = 0;
    for (auto _ : state) {
        const MaskOutline outline = make();
        vertices = outline.vertices.size();
        if (headless::maskWorldWithOutline(outline, 0, 0, headless::MaskDrawing(), &world.layer(), nullptr) != PF_Err_NONE) {
            state.SkipWithError("the mask call failed");
            break;
        }
        benchmark::ClobberMemory();
    }
    state.counters["vertices"] = double(vertices);
}

void add(const std::string &name, const Layer &layer, MaskOutline outline) {
    benchmark::RegisterBenchmark(("ScanConversion/" + name + "/" + layer.label).c_str(),
                                 [layer, outline](benchmark::State &state) {
                                     maskLayer(state, layer, [&outline]() { return outline; });
                                 })
        ->Unit(benchmark::kMillisecond);
}

#ifdef VELLORA_BENCH_READERS
std::string zigzagPathData(int segments) {
    std::string data = "M320 180";
    for (int k = 0; k < segments; ++k) data += k % 2 == 0 ? "v9" : "v-9";
    return data;
}

std::string maskFileText(const MaskOutline &outline) {
    std::string text = "{\"closed\": true, \"vertices\": [\n";
    char line[256];
    for (std::size_t k = 0; k < outline.vertices.size(); ++k) {
        const PF_PathVertex &v = outline.vertices[k];
        std::snprintf(line, sizeof line, "  {\"x\": %.6f, \"y\": %.6f, \"in\": [%.6f, %.6f], \"out\": [%.6f, %.6f]}%s\n", v.x, v.y,
                      v.tan_in_x, v.tan_in_y, v.tan_out_x, v.tan_out_y, k + 1 < outline.vertices.size() ? "," : "");
        text += line;
    }
    return text + "]}\n";
}

void addReaders() {
    const std::string svg = zigzagPathData(52000);
    benchmark::RegisterBenchmark("ScanConversion/svg_zigzag/640x400", [svg](benchmark::State &state) {
        maskLayer(state, kDemo, [&svg]() { return vellora_render::parseSvgPath(svg); });
        state.counters["bytes"] = double(svg.size());
    })->Unit(benchmark::kMillisecond);
    const std::string file = maskFileText(wavingRing(kDemo, 100000, 0.05, 37, 0.02, 211));
    benchmark::RegisterBenchmark("ScanConversion/mask_file_100000/640x400", [file](benchmark::State &state) {
        maskLayer(state, kDemo, [&file]() { return vellora_render::parseMaskJson(file, "bench").outlineAtSeconds(0.0); });
        state.counters["bytes"] = double(file.size());
    })->Unit(benchmark::kMillisecond);
}
#endif

enum class RowPath { exactUnbounded, asScanned, sampledOnly };

// Every row of the layer through one of the ways to cover a row; the counter "sampled" is the share
// of rows the scan conversion's way samples.
void coverRows(benchmark::State &state, const Layer &layer, const MaskOutline &outline, RowPath path) {
    std::vector<headless::OutlinePoint> polygon;
    for (const PF_PathVertex &v : outline.vertices) polygon.push_back(headless::OutlinePoint{v.x, v.y});
    const std::vector<headless::Edge> edges = headless::edgesByTop(polygon);
    headless::RowAccumulator row(0, layer.width);
    headless::CrossingSweep bounded, unbounded(std::numeric_limits<std::size_t>::max() / 2);
    headless::SampledRow sampled;
    std::vector<double> coverage(static_cast<std::size_t>(layer.width));
    double sampledRows = 0.0;
    for (auto _ : state) {
        headless::ActiveEdgeTable table(edges);
        sampledRows = 0.0;
        for (long y = 0; y < layer.height; ++y) {
            const std::vector<const headless::Edge *> &active = table.edgesOverlapping(double(y), double(y) + 1.0);
            row.clear();
            bool done = false;
            if (path == RowPath::exactUnbounded) done = unbounded.addRow(active, double(y), double(y) + 1.0, &row);
            if (path == RowPath::asScanned)
                done = headless::worthSweeping(active.size(), layer.width) && bounded.addRow(active, double(y), double(y) + 1.0, &row, layer.width);
            if (!done) {
                row.clear();
                sampled.add(active, double(y), headless::sampleLines(active.size(), layer.width), -1.0, layer.width + 1.0, &row);
                sampledRows += 1.0;
            }
            row.coverage(coverage.data());
            benchmark::DoNotOptimize(coverage.data());
        }
    }
    state.counters["sampled"] = sampledRows / layer.height;
}

void addRowPaths() {
    const MaskOutline outline = randomCorners(kTile, 5000);
    const std::pair<const char *, RowPath> paths[] = {{"exact_unbounded", RowPath::exactUnbounded},
                                                      {"as_scanned", RowPath::asScanned},
                                                      {"sampled_only", RowPath::sampledOnly}};
    for (const auto &path : paths) {
        const RowPath which = path.second;
        benchmark::RegisterBenchmark((std::string("RowPaths/random_5000/512x512/") + path.first).c_str(),
                                     [outline, which](benchmark::State &state) { coverRows(state, kTile, outline, which); })
            ->Unit(benchmark::kMillisecond);
    }
}

void registerAll() {
    for (const Layer &layer : {kSmall, kDemo, kUhd}) add("ordinary_100", layer, wavingRing(layer, 100, 0.05, 3, 0.0, 1));
    for (int vertices : {3000, 10000, 30000}) add("jump_" + std::to_string(vertices), kSmall, jumpAround(kSmall, vertices));
    add("smooth_20000", kUhd, wavingRing(kUhd, 20000, 0.05, 37, 0.02, 211));
#ifdef VELLORA_BENCH_READERS
    addReaders();
#endif
    add("random_handles_100000", kDemo, randomHandles(kDemo, 100000));
    for (int vertices : {10000, 20000, 40000, 250000}) add("random_" + std::to_string(vertices), kSquare, randomCorners(kSquare, vertices));
    for (int vertices : {20000, 150000, 1000000}) add("random_" + std::to_string(vertices), kUhd, randomCorners(kUhd, vertices));
    addRowPaths();
}

// Registered while the program starts: the library's list of benchmarks is made on first use.
const bool kRegistered = (registerAll(), true);

}  // namespace

BENCHMARK_MAIN();
