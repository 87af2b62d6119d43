/*
 * Turns parsed JSON into an AnimatedMask and stops with an InputError at the first thing it cannot
 * accept. The text and file entry points run the strict JSON reader first and then meet in
 * maskFromJson, which sends the value once through a MaskJsonReader. A still outline becomes a
 * single key at time 0, so both forms leave as the same type. The helpers are handed the place
 * they read, such as keyframes[1].vertices[2].x, and build their messages from it.
 */
#include "renderer/cli/masks/mask_file.h"

#include <cmath>
#include <set>
#include <vector>

#include <nlohmann/json.hpp>

#include "renderer/cli/quoted_input.h"
#include "renderer/cli/strict_json_file.h"
#include "renderer/imagefiles/input_error.h"

namespace vellora_render {

namespace {

using nlohmann::json;

class MaskJsonReader {
public:
    explicit MaskJsonReader(const std::string &where) : where_(where) {}

    headless::AnimatedMask read(const json &root) {
        requireObject(root, "the file", {"closed", "vertices", "keyframes"});
        headless::AnimatedMask mask;
        if (root.contains("closed")) {
            if (!root["closed"].is_boolean()) fail("\"closed\" must be true or false");
            mask.setOpen(!root["closed"].get<bool>());
        }
        const bool still = root.contains("vertices"), animated = root.contains("keyframes");
        // Equal flags mean that both keys or neither were given, so one test refuses both cases.
        if (still == animated) fail("give either \"vertices\" or \"keyframes\"");
        if (still) {
            mask.addKeyframe(0.0, vertices(root["vertices"], "vertices"));
        } else {
            readKeyframes(root["keyframes"], mask);
        }
        return mask;
    }

private:
    [[noreturn]] void fail(const std::string &what) const { throw InputError(where_ + ": " + what); }

    // Called before a value's members are looked up, so that an array or a number is reported as
    // the wrong kind of value and not as an object with keys missing.
    void requireObject(const json &value, const std::string &where, const std::set<std::string> &keys) const {
        if (!value.is_object()) fail(where + " must be a JSON object");
        for (auto it = value.begin(); it != value.end(); ++it)
            if (keys.count(it.key()) == 0) fail("unknown key " + quoted(it.key()) + " in " + where);
    }

    double number(const json &value, const std::string &where) const {
        if (!value.is_number()) fail(where + " must be a number");
        const double n = value.get<double>();
        // Keeps infinities and NaN out of the outlines, and out of the set of key times, whose
        // ordering a NaN would break.
        if (!std::isfinite(n)) fail(where + " must be finite");
        return n;
    }

    // Both offsets are zeroed before the lookup, so a vertex without the key comes out as a corner
    // on that side.
    void offset(const json &vertex, const char *key, const std::string &where, double *dx, double *dy) const {
        *dx = *dy = 0.0;
        if (!vertex.contains(key)) return;
        const json &pair = vertex[key];
        const std::string name = where + "." + key;
        if (!pair.is_array() || pair.size() != 2) fail(name + " must be a pair of numbers [dx, dy]");
        *dx = number(pair[0], name + "[0]");
        *dy = number(pair[1], name + "[1]");
    }

    std::vector<PF_PathVertex> vertices(const json &list, const std::string &where) const {
        if (!list.is_array()) fail(where + " must be an array");
        std::vector<PF_PathVertex> result;
        for (std::size_t i = 0; i < list.size(); ++i) {
            const std::string name = where + "[" + std::to_string(i) + "]";
            const json &v = list[i];
            requireObject(v, name, {"x", "y", "in", "out"});
            // The lookups below use operator[] on a const json, which is undefined for an absent
            // key, so presence has to be settled first.
            if (!v.contains("x") || !v.contains("y")) fail(name + " needs \"x\" and \"y\"");
            PF_PathVertex vertex{};
            vertex.x = number(v["x"], name + ".x");
            vertex.y = number(v["y"], name + ".y");
            offset(v, "in", name, &vertex.tan_in_x, &vertex.tan_in_y);
            offset(v, "out", name, &vertex.tan_out_x, &vertex.tan_out_y);
            result.push_back(vertex);
        }
        // An empty array skips the loop and is refused here too.
        if (result.size() < 2) fail(where + " needs at least two vertices");
        return result;
    }

    void readKeyframes(const json &list, headless::AnimatedMask &mask) const {
        if (!list.is_array() || list.empty()) fail("\"keyframes\" must be a non-empty array");
        std::set<double> times;
        for (std::size_t i = 0; i < list.size(); ++i) {
            const std::string name = "keyframes[" + std::to_string(i) + "]";
            requireObject(list[i], name, {"time", "vertices"});
            if (!list[i].contains("time") || !list[i].contains("vertices"))
                fail(name + " needs \"time\" and \"vertices\"");
            const double time = number(list[i]["time"], name + ".time");
            // Times are compared as doubles, so 1 and 1.0 count as the same key. Keys out of
            // ascending order are not refused here.
            if (!times.insert(time).second) fail(name + " repeats the time " + list[i]["time"].dump());
            const std::vector<PF_PathVertex> keyed = vertices(list[i]["vertices"], name + ".vertices");
            // The keys already added share one vertex count, so the outline sampled at any time
            // shows it. The first key has nothing to be compared with and sets the count: after a
            // key of 4 vertices, one of 5 is refused.
            if (mask.keyframeCount() > 0 && keyed.size() != mask.outlineAtSeconds(time).vertices.size())
                fail(name + " has another number of vertices than the keys before it");
            mask.addKeyframe(time, keyed);
        }
    }

    std::string where_;
};

}  // namespace

headless::AnimatedMask parseMaskJson(const std::string &text, const std::string &source) {
    // The same prefix goes in twice: once for text that is not acceptable JSON, once for JSON that
    // is not a mask.
    return maskFromJson(parseStrictJson(text, "mask file " + source), "mask file " + source);
}

headless::AnimatedMask readMaskFile(const std::string &path) {
    return maskFromJson(readStrictJsonFile(path, "mask file"), "mask file " + path);
}

headless::AnimatedMask maskFromJson(const nlohmann::json &value, const std::string &where) {
    return MaskJsonReader(where).read(value);
}

}  // namespace vellora_render
