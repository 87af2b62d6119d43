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
//                     loops and cusps everywhere, flattened up to the flattener's point budget.
//
// The reading cases need the renderer's library (vellora_render_cli); without it they are left out.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "headless/raster/mask_outline.h"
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

void registerAll() {
    for (const Layer &layer : {kSmall, kDemo, kUhd}) add("ordinary_100", layer, wavingRing(layer, 100, 0.05, 3, 0.0, 1));
    for (int vertices : {3000, 10000, 30000}) add("jump_" + std::to_string(vertices), kSmall, jumpAround(kSmall, vertices));
    add("smooth_20000", kUhd, wavingRing(kUhd, 20000, 0.05, 37, 0.02, 211));
#ifdef VELLORA_BENCH_READERS
    addReaders();
#endif
    add("random_handles_100000", kDemo, randomHandles(kDemo, 100000));
}

// Registered while the program starts: the library's list of benchmarks is made on first use.
const bool kRegistered = (registerAll(), true);

}  // namespace

BENCHMARK_MAIN();
