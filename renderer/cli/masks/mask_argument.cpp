#include "renderer/cli/masks/mask_argument.h"

#include <cmath>
#include <cstddef>
#include <vector>

#include "renderer/cli/quoted_input.h"
#include "renderer/cli/usage_error.h"
#include "renderer/cli/masks/mask_file.h"
#include "renderer/cli/masks/mask_shapes.h"
#include "renderer/cli/strict_number.h"
#include "renderer/cli/masks/svg_path.h"

namespace vellora_render {

namespace {

[[noreturn]] void badSpec(const std::string &spec, const std::string &why) {
    throw UsageError("bad --mask " + shortened(spec, kQuotedInputLimit) + ": " + why +
                     " (expected rect:X,Y,W,H[,R], ellipse:CX,CY,RX,RY, svg:PATHDATA or file:MASK.json)");
}

std::vector<double> numberList(const std::string &spec, const std::string &text) {
    std::vector<double> numbers;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = text.find(',', start);
        const std::string item = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        double value = 0.0;
        if (!parseFiniteDouble(item, &value)) badSpec(spec, quoted(item) + " is not a number");
        numbers.push_back(value);
        if (comma == std::string::npos) return numbers;
        start = comma + 1;
    }
}

// Finite numbers can still add up beyond the range of doubles (a corner at X + W); such a shape has
// no place on any layer.
headless::MaskOutline placed(const std::string &spec, headless::MaskOutline outline) {
    for (const PF_PathVertex &v : outline.vertices) {
        for (double value : {v.x, v.y, v.tan_in_x, v.tan_in_y, v.tan_out_x, v.tan_out_y})
            if (!std::isfinite(value)) badSpec(spec, "the shape reaches beyond the range of numbers");
    }
    return outline;
}

headless::MaskOutline rectFrom(const std::string &spec, const std::vector<double> &n) {
    if (n.size() != 4 && n.size() != 5) badSpec(spec, "a rectangle takes 4 or 5 numbers");
    if (!(n[2] > 0.0 && n[3] > 0.0)) badSpec(spec, "width and height must be positive");
    const double radius = n.size() == 5 ? n[4] : 0.0;
    if (radius < 0.0) badSpec(spec, "the corner radius must not be negative");
    return placed(spec, roundedRectOutline(n[0], n[1], n[2], n[3], radius));
}

headless::MaskOutline ellipseFrom(const std::string &spec, const std::vector<double> &n) {
    if (n.size() != 4) badSpec(spec, "an ellipse takes 4 numbers");
    if (!(n[2] > 0.0 && n[3] > 0.0)) badSpec(spec, "the radii must be positive");
    return placed(spec, ellipseOutline(n[0], n[1], n[2], n[3]));
}

}  // namespace

headless::AnimatedMask parseMaskSpec(const std::string &spec) {
    const std::size_t colon = spec.find(':');
    if (colon == std::string::npos) badSpec(spec, "no kind given");
    const std::string kind = spec.substr(0, colon), body = spec.substr(colon + 1);
    if (body.empty()) badSpec(spec, "nothing after " + shortened(kind, kQuotedInputLimit) + ":");
    if (kind == "rect") return headless::AnimatedMask(rectFrom(spec, numberList(spec, body)));
    if (kind == "ellipse") return headless::AnimatedMask(ellipseFrom(spec, numberList(spec, body)));
    if (kind == "svg") return headless::AnimatedMask(parseSvgPath(body));
    if (kind == "file") return readMaskFile(body);
    badSpec(spec, "unknown kind " + quoted(kind));
}

}  // namespace vellora_render
