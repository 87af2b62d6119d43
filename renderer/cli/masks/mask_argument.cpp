/*
 * Turns a KIND:BODY text into a mask that may be animated. SpecReader splits the text, picks a
 * parser by kind and, for rectangles and ellipses, checks the numbers before building the outline
 * and the finished vertices after it. The two public functions differ only in a flag, which
 * decides whether file: is accepted and how errors are worded. Errors found here are thrown as
 * UsageError through fail().
 */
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

// Reads one spec, for the command line (where file: names a mask file) or for a controls file (where
// a mask object stands in place of a file, and file: is the caller's to refuse).
class SpecReader {
public:
    SpecReader(const std::string &spec, bool commandLine) : spec_(spec), commandLine_(commandLine) {}

    headless::AnimatedMask read() const {
        // The first colon splits, so later ones stay in the body: file:C:\a.json has the kind
        // "file" and the body "C:\a.json".
        const std::size_t colon = spec_.find(':');
        if (colon == std::string::npos) fail("no kind given");
        const std::string kind = spec_.substr(0, colon), body = spec_.substr(colon + 1);
        // Tested before the kind is looked at, so an unknown kind with an empty body gets this
        // message.
        if (body.empty()) fail("nothing after " + shortened(kind, kQuotedInputLimit) + ":");
        if (kind == "rect") return headless::AnimatedMask(rect(numberList(body)));
        if (kind == "ellipse") return headless::AnimatedMask(ellipse(numberList(body)));
        if (kind == "svg") return headless::AnimatedMask(parseSvgPath(body));
        // Outside the command line, file: falls through to the unknown kind error below.
        if (kind == "file" && commandLine_) return readMaskFile(body);
        fail("unknown kind " + quoted(kind));
    }

private:
    // Never returns, which is why read() can end in a call to it without a value.
    [[noreturn]] void fail(const std::string &why) const {
        const std::string kinds = "rect:X,Y,W,H[,R], ellipse:CX,CY,RX,RY, svg:PATHDATA or ";
        if (commandLine_)
            throw UsageError("bad --mask " + shortened(spec_, kQuotedInputLimit) + ": " + why + " (expected " + kinds +
                             "file:MASK.json)");
        throw UsageError(quoted(spec_) + ": " + why + " (expected " + kinds + "a mask object)");
    }

    // Splits at every comma, so the result has at least one number. A trailing comma leaves an
    // empty last item, which goes to the number parser like the others. The callers check how many
    // numbers there are.
    std::vector<double> numberList(const std::string &text) const {
        std::vector<double> numbers;
        std::size_t start = 0;
        while (true) {
            const std::size_t comma = text.find(',', start);
            const std::string item = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
            double value = 0.0;
            if (!parseFiniteDouble(item, &value)) fail(quoted(item) + " is not a number");
            numbers.push_back(value);
            if (comma == std::string::npos) return numbers;
            start = comma + 1;
        }
    }

    // Finite numbers can still add up beyond the range of doubles (a corner at X + W); such a shape
    // has no place on any layer.
    headless::MaskOutline placed(headless::MaskOutline outline) const {
        // For example, X and W of 1e308 are each finite, but their sum exceeds the largest double,
        // about 1.8e308, and becomes infinite. Tangents are tested as well as corners.
        for (const PF_PathVertex &v : outline.vertices) {
            for (double value : {v.x, v.y, v.tan_in_x, v.tan_in_y, v.tan_out_x, v.tan_out_y})
                if (!std::isfinite(value)) fail("the shape reaches beyond the range of numbers");
        }
        return outline;
    }

    // Takes X, Y, W, H and an optional radius, which is 0 when left out. The radius has no upper
    // limit here and reaches roundedRectOutline as given.
    headless::MaskOutline rect(const std::vector<double> &n) const {
        if (n.size() != 4 && n.size() != 5) fail("a rectangle takes 4 or 5 numbers");
        if (!(n[2] > 0.0 && n[3] > 0.0)) fail("width and height must be positive");
        const double radius = n.size() == 5 ? n[4] : 0.0;
        if (radius < 0.0) fail("the corner radius must not be negative");
        return placed(roundedRectOutline(n[0], n[1], n[2], n[3], radius));
    }

    // Takes CX, CY, RX, RY. The centre may be anywhere, negative included, while a zero radius is
    // refused.
    headless::MaskOutline ellipse(const std::vector<double> &n) const {
        if (n.size() != 4) fail("an ellipse takes 4 numbers");
        if (!(n[2] > 0.0 && n[3] > 0.0)) fail("the radii must be positive");
        return placed(ellipseOutline(n[0], n[1], n[2], n[3]));
    }

    // A reference, not a copy: the spec must outlive the reader. Both functions below use the
    // reader up within one expression.
    const std::string &spec_;
    bool commandLine_;
};

}  // namespace

headless::AnimatedMask parseMaskSpec(const std::string &spec) { return SpecReader(spec, true).read(); }

headless::AnimatedMask parseShotMaskSpec(const std::string &spec) { return SpecReader(spec, false).read(); }

}  // namespace vellora_render
