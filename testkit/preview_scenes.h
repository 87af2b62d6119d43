// Scenes for comparing a render at a reduced resolution with the full-resolution render reduced by
// the same box: a pane on the right half of the layer, grain off, each scene leaning on one of the
// lengths a preview must scale (frost, a thick rim and stroke, strong refraction and dispersion).
// Shared by the host tests (a floor) and the preview benchmark (the figures).
#pragma once

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "headless/host.h"
#include "headless/layer_masks.h"
#include "headless/raster/mask_outline.h"
#include "headless/reduced_resolution.h"
#include "headless/world.h"

namespace preview_scenes {

// Controls by the names the module gives them; the others keep their defaults (grain is off).
struct Scene {
    std::string name;
    std::vector<std::pair<std::string, double>> sliders;
};

inline std::vector<Scene> scenes() {
    return {
        {"frost", {{"Frost", 40}, {"Refraction", 60}}},
        {"thick rim and stroke",
         {{"Depth", 100}, {"Stroke Width", 100}, {"Intensity", 100}, {"Light Length", 100}, {"Frost", 0}}},
        {"strong refraction and dispersion", {{"Refraction", 100}, {"Dispersion", 100}, {"Depth", 90}, {"Frost", 0}}},
        {"everything", {{"Frost", 40}, {"Depth", 100}, {"Stroke Width", 100}, {"Refraction", 100}, {"Dispersion", 100}}},
    };
}

// params[] index of the control the module named so (params[0] is the layer); -1 for none.
inline int controlIndex(const headless::Host &host, const std::string &name) {
    const std::vector<PF_ParamDef> controls = host.controls();
    for (std::size_t i = 0; i < controls.size(); ++i)
        if (name == controls[i].name) return static_cast<int>(i) + 1;
    return -1;
}

// A layer with soft gradients and fine detail, so that a displaced or blurred sample shows; 8-bit
// or 16-bit, opaque.
inline void paintLayer(headless::World &layer) {
    const double white = layer.deep() ? 32768.0 : 255.0;
    for (A_long y = 0; y < layer.height(); ++y) {
        for (A_long x = 0; x < layer.width(); ++x) {
            const double fx = static_cast<double>(x) / layer.width(), fy = static_cast<double>(y) / layer.height();
            const double stripes = 0.5 + 0.5 * std::sin(x * 0.21 + 3 * std::sin(y * 0.05));
            const double checks = ((x / 12 + y / 12) % 2) ? 0.8 : 0.2;
            const auto c = [white](double v) { return static_cast<A_u_short>(std::lround(white * v)); };
            if (layer.deep())
                layer.pixel16(x, y) = PF_Pixel16{c(1), c(fx), c(0.6 * stripes + 0.4 * fy), c(checks)};
            else
                layer.pixel8(x, y) = PF_Pixel{static_cast<A_u_char>(c(1)), static_cast<A_u_char>(c(fx)),
                                              static_cast<A_u_char>(c(0.6 * stripes + 0.4 * fy)),
                                              static_cast<A_u_char>(c(checks))};
        }
    }
}

// A rounded pane on the right half of a width x height layer, in layer pixels.
inline std::shared_ptr<headless::LayerMasks> rightHalfPane(A_long width, A_long height) {
    const double left = width * 0.54, right = width * 0.95, top = height * 0.12, bottom = height * 0.88;
    const double r = (bottom - top) * 0.18, k = 0.5522847498 * r;
    headless::MaskOutline pane;
    pane.vertices = {headless::smoothVertex(left + r, top, -k, 0, 0, 0),
                     headless::smoothVertex(right - r, top, 0, 0, k, 0),
                     headless::smoothVertex(right, top + r, 0, -k, 0, 0),
                     headless::smoothVertex(right, bottom - r, 0, 0, 0, k),
                     headless::smoothVertex(right - r, bottom, k, 0, 0, 0),
                     headless::smoothVertex(left + r, bottom, 0, 0, -k, 0),
                     headless::smoothVertex(left, bottom - r, 0, k, 0, 0),
                     headless::smoothVertex(left, top + r, 0, 0, 0, -k)};
    std::vector<headless::LayerMask> masks;
    masks.push_back(headless::LayerMask{headless::AnimatedMask(std::move(pane)), {}});
    return std::make_shared<headless::LayerMasks>(std::move(masks));
}

inline headless::RenderRequest requestFor(const headless::Host &host, const Scene &scene,
                                          const std::shared_ptr<headless::LayerMasks> &masks, A_u_long reduction) {
    headless::RenderRequest request;
    request.masks = masks;
    request.downsample_x = request.downsample_y = PF_RationalScale{1, reduction};
    for (const auto &slider : scene.sliders) request.overrides.setSlider(controlIndex(host, slider.first), slider.second);
    return request;
}

// The scene rendered at 1/reduction; an empty pointer when the effect returned an error.
inline std::shared_ptr<headless::World> render(headless::Host &host, const Scene &scene, const headless::World &layer,
                                               A_u_long reduction) {
    const headless::RenderRequest request =
        requestFor(host, scene, rightHalfPane(layer.width(), layer.height()), reduction);
    std::shared_ptr<headless::World> out = headless::outputWorldFor(request, layer.width(), layer.height(), layer.deep());
    if (host.render(request, const_cast<headless::World &>(layer), *out) != PF_Err_NONE) return nullptr;
    return out;
}

// Peak signal-to-noise ratio of the colour channels of two worlds of one size, in dB (alpha is
// opaque in these scenes and left out); infinity for equal pictures.
inline double psnr(const headless::World &a, const headless::World &b) {
    const double white = a.deep() ? 32768.0 : 255.0;
    double sum = 0.0;
    for (A_long y = 0; y < a.height(); ++y) {
        for (A_long x = 0; x < a.width(); ++x) {
            double d[3];
            if (a.deep()) {
                const PF_Pixel16 &p = a.pixel16(x, y), &q = b.pixel16(x, y);
                d[0] = p.red - q.red, d[1] = p.green - q.green, d[2] = p.blue - q.blue;
            } else {
                const PF_Pixel &p = a.pixel8(x, y), &q = b.pixel8(x, y);
                d[0] = p.red - q.red, d[1] = p.green - q.green, d[2] = p.blue - q.blue;
            }
            sum += d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
        }
    }
    const double mse = sum / (3.0 * a.width() * a.height());
    return mse == 0.0 ? INFINITY : 10.0 * std::log10(white * white / mse);
}

// A reduced render against the full render reduced by the same box.
inline double previewPsnr(headless::Host &host, const Scene &scene, const headless::World &layer, A_u_long reduction) {
    const std::shared_ptr<headless::World> full = render(host, scene, layer, 1);
    const std::shared_ptr<headless::World> reduced = render(host, scene, layer, reduction);
    if (!full || !reduced) return -1.0;
    const std::unique_ptr<headless::World> expected =
        headless::reducedWorld(*full, PF_RationalScale{1, reduction}, PF_RationalScale{1, reduction});
    return psnr(*reduced, *expected);
}

}  // namespace preview_scenes
