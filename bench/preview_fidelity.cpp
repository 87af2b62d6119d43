// How a preview looks against the frame it previews: each scene (testkit/preview_scenes.h) rendered
// at Half and Quarter, compared with the full-resolution render reduced by the same box, in dB of
// PSNR; beside it the same figure from a module that does not scale its lengths to the preview's
// grid. Then non-square pixels: a 2:1 anamorphic layer (the square-pixel layer reduced 2 x 1, its
// mask's x halved, pixel_aspect_ratio 2/1) against the square-pixel render reduced the same way,
// which is what a viewer sees once the anamorphic frame is stretched to its display width.
//
// Not a timing: a table of figures. Usage: bench_preview_fidelity [WIDTH HEIGHT] (default 1920 1080).
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "headless/raster/mask_outline.h"
#include "testkit/preview_scenes.h"

namespace {

using headless::World;
using preview_scenes::Scene;

// The scene on an anamorphic layer whose pixels are aspect times as wide as they are high.
std::shared_ptr<World> renderAnamorphic(headless::Host &host, const Scene &scene, const World &square,
                                        A_u_long aspect) {
    const std::unique_ptr<World> layer = headless::reducedWorld(square, {1, aspect}, {1, 1});
    auto masks = preview_scenes::rightHalfPane(square.width(), square.height());
    std::vector<headless::LayerMask> squeezed;
    for (const headless::LayerMask &mask : masks->masks)
        squeezed.push_back(headless::LayerMask{
            headless::AnimatedMask(headless::scaledOutline(mask.shape.outlineAtSeconds(0.0), 1.0 / aspect, 1.0)), {}});
    headless::RenderRequest request = preview_scenes::requestFor(host, scene, nullptr, 1);
    request.masks = std::make_shared<headless::LayerMasks>(std::move(squeezed));
    request.pixel_aspect_ratio = PF_RationalScale{static_cast<A_long>(aspect), 1};
    auto out = headless::outputWorldFor(request, layer->width(), layer->height(), layer->deep());
    if (host.render(request, *layer, *out) != PF_Err_NONE) return nullptr;
    return out;
}

double anamorphicPsnr(headless::Host &host, const Scene &scene, const World &square) {
    const std::shared_ptr<World> reference = preview_scenes::render(host, scene, square, 1);
    const std::shared_ptr<World> anamorphic = renderAnamorphic(host, scene, square, 2);
    if (!reference || !anamorphic) return -1.0;
    return preview_scenes::psnr(*anamorphic, *headless::reducedWorld(*reference, {1, 2}, {1, 1}));
}

}  // namespace

int main(int argc, char **argv) {
    const A_long width = argc > 2 ? std::atoi(argv[1]) : 1920, height = argc > 2 ? std::atoi(argv[2]) : 1080;
    headless::setWorldChecks(false);
    headless::Host windows(VELLORA_MODULE_WINPATHS), mac(VELLORA_MODULE_MACPATHS), unscaled(VELLORA_MODULE_UNSCALED);
    if (windows.start() || mac.start() || unscaled.start()) return 1;
    World layer(width, height, false);
    preview_scenes::paintLayer(layer);
    std::printf("layer %d x %d, 8-bit; PSNR in dB against the full render reduced by the same box\n", width, height);
    std::printf("%-34s %9s %9s %9s %9s %9s %9s\n", "scene", "Half win", "Half mac", "Half off", "Qrtr win",
                "Qrtr mac", "Qrtr off");
    for (const Scene &scene : preview_scenes::scenes()) {
        std::printf("%-34s", scene.name.c_str());
        for (A_u_long n : {2u, 4u})
            for (headless::Host *host : {&windows, &mac, &unscaled})
                std::printf(" %9.2f", preview_scenes::previewPsnr(*host, scene, layer, n));
        std::printf("\n");
    }
    std::printf("\n2:1 anamorphic layer stretched to its display width against the square-pixel render\n");
    std::printf("%-34s %9s %9s\n", "scene", "win", "mac");
    for (const Scene &scene : preview_scenes::scenes())
        std::printf("%-34s %9.2f %9.2f\n", scene.name.c_str(), anamorphicPsnr(windows, scene, layer),
                    anamorphicPsnr(mac, scene, layer));
    return 0;
}
