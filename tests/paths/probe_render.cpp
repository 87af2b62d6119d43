// One variant's render driver seen through plain types: the field is built from the given 8-bit
// coverage, the input from the given channels, and the output (a copy of the input with the glass
// drawn) comes back as channels. An empty result means the field build refused the coverage.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "hostapi/pixel_traits.h"
#include "effect/parallel/loop_state.h"
#include "effect/records/glass_info.h"
#include "effect/render/render_driver.h"
#include "effect/shape/mask_field_build.h"
#include "tests/paths/render_probe_settings.h"

// Renders one glass picture from plain vectors, in a fixed order: build the mask field from the
// coverage, replace its segment count, turn the settings into a GlassInfo, then draw into a copy
// of the input. The field and the GlassInfo pass read-only into the drawing step, which packs the
// channels into host worlds and unpacks the result. The state that outlives a call is the flag
// behind velloraInsideWorker(), which is set for the length of the render and then put back.
VELLORA_NAMESPACE_BEGIN

namespace {

using namespace render_probe;

// Reads the vector by Setting index without checking its size, so it must hold kSettingCount
// values in the order of that enum. The fields set from constants are the same for both variants,
// so they cannot cause a difference between them.
GlassInfo probeGlassInfo(const std::vector<double> &s) {
    GlassInfo info{};
    info.refraction = s[kRefraction];
    info.depth = s[kDepth];
    info.dispersion = s[kDispersion];
    info.angle = s[kAngle];
    info.intensity = s[kIntensity];
    info.strokeWidth = s[kStrokeWidth];
    info.lightLengthLow = s[kLightLengthLow];
    info.lightLengthHigh = s[kLightLengthHigh];
    info.splay = s[kSplay];
    info.frost = s[kFrost];
    info.mixPercent = 100;
    info.coolTintStrength = 42;
    info.colorOpacity = s[kColorOpacity];
    info.noiseAmount = s[kNoiseAmount];
    info.noiseSeed = 1;
    info.coolTintEnabled = info.lightEnabled = info.glassColorEnabled = true;
    info.noiseEnabled = s[kNoiseAmount] > 0;
    // The casts drop any fraction, and the three colour settings must lie within 0 to 255 to fit
    // the 8-bit channels.
    info.glassColor = PF_Pixel{255, static_cast<A_u_char>(s[kGlassRed]), static_cast<A_u_char>(s[kGlassGreen]),
                               static_cast<A_u_char>(s[kGlassBlue])};
    info.edgeFocus = s[kEdgeFocus];
    return info;
}

// The raster the Windows shape front end keeps: the non-zero coverage grown by 6, inside the layer.
bool buildAroundMask(const std::vector<unsigned> &alpha, long w, long h, VelloraMaskField &field) {
    // The box starts inside out, so the first covered pixel sets all four sides through min and
    // max.
    long x0 = w, y0 = h, x1 = -1, y1 = -1;
    for (long y = 0; y < h; ++y)
        for (long x = 0; x < w; ++x)
            if (alpha[static_cast<size_t>(y * w + x)] != 0) {
                x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
            }
    // x1 is still -1 when no pixel is covered. Leaving here keeps the inside-out box away from the
    // growing step below.
    if (x1 < 0) return false;
    // The bounds are inclusive. In a layer 100 wide, a mask on columns 3 to 50 gives x0 = max(-3,
    // 0) = 0 and x1 = min(56, 99) = 56, which is 57 columns.
    x0 = std::max(x0 - 6, 0L), y0 = std::max(y0 - 6, 0L), x1 = std::min(x1 + 6, w - 1), y1 = std::min(y1 + 6, h - 1);
    std::vector<double> cov;
    for (long y = y0; y <= y1; ++y)
        for (long x = x0; x <= x1; ++x) cov.push_back(alpha[static_cast<size_t>(y * w + x)] / 255.0);
    // The raster covers just the box, row by row, so the build also gets the box's corner and the
    // size of the layer.
    return velloraBuildMaskFieldFromAlpha(cov, x1 - x0 + 1, y1 - y0 + 1, &field, x0, y0, w, h);
}

// Lays the coverage out as an 8-bit matte with unpadded rows and black colour, and scans the whole
// of it. The pixels belong to this function, so def points at valid memory only until it returns.
bool buildFromMatte(const std::vector<unsigned> &alpha, long w, long h, VelloraMaskField &field) {
    std::vector<PF_Pixel> matte(alpha.size(), PF_Pixel{0, 0, 0, 0});
    for (size_t i = 0; i < alpha.size(); ++i) matte[i].alpha = static_cast<A_u_char>(alpha[i]);
    PF_LayerDef def{};
    def.data = matte.data();
    def.width = static_cast<A_long>(w);
    def.height = static_cast<A_long>(h);
    def.rowbytes = static_cast<A_long>(w * static_cast<long>(sizeof(PF_Pixel)));
    const PF_Rect scan = {0, 0, static_cast<A_long>(w), static_cast<A_long>(h)};
    return velloraBuildMaskFieldFromMatte<PF_Pixel>(def, w, h, &field, scan);
}

bool buildField(const std::vector<unsigned> &alpha, long w, long h, int source, VelloraMaskField &field) {
    // The macOS code paths have one source only: the whole layer.
    if constexpr (kWindowsPaths) {
        if (source == kRasterAroundMask) return buildAroundMask(alpha, w, h, field);
        if (source == kMatte8) return buildFromMatte(alpha, w, h, field);
    }
    // Reached for kWholeLayer on the Windows paths and for every source on the macOS paths.
    std::vector<double> cov(alpha.size());
    for (size_t i = 0; i < alpha.size(); ++i) cov[i] = alpha[i] / 255.0;
    return velloraBuildMaskFieldFromAlpha(cov, w, h, &field);
}

// Input and output rows are padded past the width, as host worlds may be.
template <typename Pixel>
std::vector<uint16_t> renderChannels(const std::vector<uint16_t> &channels, long w, long h, const GlassInfo &info,
                                     const VelloraMaskField &field) {
    typedef typename PixelTraits<Pixel>::Channel Channel;
    const long stride = w + 3;
    // The padding holds 7s rather than zeros, and the input and the output start with the same
    // padding.
    std::vector<Pixel> input(static_cast<size_t>(stride * h), Pixel{7, 7, 7, 7});
    for (long y = 0; y < h; ++y)
        for (long x = 0; x < w; ++x) {
            const uint16_t *c = &channels[static_cast<size_t>(4 * (y * w + x))];
            input[static_cast<size_t>(y * stride + x)] =
                Pixel{static_cast<Channel>(c[0]), static_cast<Channel>(c[1]), static_cast<Channel>(c[2]),
                      static_cast<Channel>(c[3])};
        }
    // Starting from a copy means that pixels the render does not write come back equal to the
    // input.
    std::vector<Pixel> output = input;
    PF_LayerDef in{}, out{};
    in.data = reinterpret_cast<PF_PixelPtr>(input.data());
    out.data = reinterpret_cast<PF_PixelPtr>(output.data());
    in.width = out.width = static_cast<A_long>(w);
    in.height = out.height = static_cast<A_long>(h);
    in.rowbytes = out.rowbytes = static_cast<A_long>(stride * static_cast<long>(sizeof(Pixel)));
    in.world_flags = out.world_flags = PixelTraits<Pixel>::kDeep ? PF_WorldFlag_DEEP : 0;
    // An ordinary if, so both calls are compiled for both pixel types. That works because the
    // worlds are passed as PF_LayerDef, whatever their pixels are.
    if (PixelTraits<Pixel>::kDeep)
        render16(in, out, info, field);
    else
        render8(in, out, info, field);
    std::vector<uint16_t> result;
    result.reserve(static_cast<size_t>(4 * w * h));
    for (long y = 0; y < h; ++y)
        for (long x = 0; x < w; ++x) {
            // Steps by stride but reads only w pixels of each row, so padding never reaches the
            // result and its rows are packed again.
            const Pixel &p = output[static_cast<size_t>(y * stride + x)];
            result.insert(result.end(), {p.alpha, p.red, p.green, p.blue});
        }
    return result;
}

}  // namespace

// serial: run every loop of the render on the calling thread.
std::vector<uint16_t> probeRenderGlass(const std::vector<unsigned> &alpha, long width, long height,
                                       long segmentCount, int fieldSource, const std::vector<uint16_t> &channels,
                                       bool deep, const std::vector<double> &settings, bool serial) {
    VelloraMaskField field;
    if (!buildField(alpha, width, height, fieldSource, field)) return {};
    // Overrides the count after the build, so the caller's number is the one drawn with, whatever
    // the outline looks like.
    field.segmentCount = segmentCount;
    const GlassInfo info = probeGlassInfo(settings);
    const bool wasInside = velloraInsideWorker();
    // Set in both cases, so serial == false also clears a flag that was already on. The old value
    // goes back after the render, so one probe call does not change how the next one runs.
    velloraInsideWorker() = serial;
    std::vector<uint16_t> out = deep ? renderChannels<PF_Pixel16>(channels, width, height, info, field)
                                     : renderChannels<PF_Pixel>(channels, width, height, info, field);
    velloraInsideWorker() = wasInside;
    return out;
}

VELLORA_NAMESPACE_END
