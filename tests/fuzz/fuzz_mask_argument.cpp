// --mask specs given on the command line (rect:, ellipse:, svg: path data): any text either is
// refused with UsageError or gives a mask of finite vertices. One vertex is a shape too: a closed
// loop from a vertex round to itself ("svg:M0 0 C9 0 9 9 0 0 Z"). Mask files (file:) are read by
// their own target; this one opens no file.
#include <cstddef>
#include <cstdint>
#include <string>

#include "finite_outline.h"
#include "fuzz_fault.h"
#include "renderer/cli/cli_options.h"
#include "renderer/cli/masks/mask_argument.h"

using vellora_fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string spec(reinterpret_cast<const char *>(data), size);
    if (spec.rfind("file:", 0) == 0) return 0;
    headless::MaskOutline outline;
    try {
        outline = vellora_render::parseMaskSpec(spec).outlineAtSeconds(0.0);
    } catch (const vellora_render::UsageError &) {
        return 0;
    }
    require(!outline.vertices.empty(), "an accepted mask has a vertex");
    require(vellora_fuzz::outlineIsFinite(outline), "an accepted mask is finite");
    return 0;
}
