// Mask files: any text either is refused with InputError or gives a mask of at least two finite
// vertices per key, whose outline at any time has the keys' vertex count.
#include <cstddef>
#include <cstdint>
#include <string>

#include "finite_outline.h"
#include "fuzz_fault.h"
#include "renderer/imagefiles/input_error.h"
#include "renderer/cli/masks/mask_file.h"

using vellora_fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string text(reinterpret_cast<const char *>(data), size);
    headless::AnimatedMask mask;
    try {
        mask = vellora_render::parseMaskJson(text, "fuzz.json");
    } catch (const vellora_render::InputError &) {
        return 0;
    }
    require(mask.keyframeCount() >= 1, "an accepted mask has a key");
    const std::size_t count = mask.outlineAtSeconds(0.0).vertices.size();
    require(count >= 2, "an accepted mask has two vertices");
    // Before, at and between the keys the host may ask for (a whole second apart and finer).
    for (double seconds : {-1.0, 0.0, 0.02, 0.5, 1.0, 1.5, 2.75, 1e6}) {
        const headless::MaskOutline outline = mask.outlineAtSeconds(seconds);
        require(outline.vertices.size() == count, "every time has the keys' vertex count");
        require(vellora_fuzz::outlineIsFinite(outline), "an accepted mask is finite at every time");
    }
    return 0;
}
