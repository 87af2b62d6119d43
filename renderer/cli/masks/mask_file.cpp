/*
 * Builds a mask from a file, from text or from a JSON value already read; all three ways end in
 * MaskJsonReader and so pass the same checks. Vertex arrays at the paths of maskVertexPaths can
 * arrive as records beside the JSON value. recordVertex reads those directly, and an element it
 * turns down goes through the slower checks on JSON values, which word the error. A failed check
 * throws InputError, its message starting with the caller's description of the source.
 */
#include "renderer/cli/masks/mask_file.h"

#include <cmath>
#include <set>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "renderer/cli/quoted_input.h"
#include "renderer/cli/strict_json_file.h"
#include "renderer/imagefiles/input_error.h"

namespace vellora_render {

namespace {

using nlohmann::json;

// The member names of a vertex in one array of records (-1 for a name no record uses).
struct VertexNames {
    // Looked up once for an array, so that recordVertex compares integers for each member instead
    // of strings.
    explicit VertexNames(const JsonRecords &records)
        : x(records.nameIndex("x")), y(records.nameIndex("y")), in(records.nameIndex("in")),
          out(records.nameIndex("out")) {}
    int x, y, in, out;
};

// May leave a value in *out even when it returns false, so the caller must then discard the
// vertex.
bool finiteNumber(const JsonRecords &records, std::size_t index, double *out) {
    return records.number(index, out) && std::isfinite(*out);
}

// A vertex read straight from its record. False for anything the checks below would refuse, which
// are then run on the element as a value to say why.
bool recordVertex(const JsonRecords &records, std::size_t i, const VertexNames &names, PF_PathVertex *v) {
    // Only x and y are required. Handles that are absent keep what the caller put in *v, which is
    // zero.
    bool x = false, y = false;
    for (std::size_t at = records.firstMember(i); at < records.endMember(i); ++at) {
        const JsonRecords::Member *m = &records.member(at);
        const int name = static_cast<int>(m->name);
        if (name == names.x || name == names.y) {
            // A negative length marks a member that is not an array; x and y must be such single
            // values.
            if (m->length >= 0 || !finiteNumber(records, m->first, name == names.x ? &v->x : &v->y))
                return false;
            (name == names.x ? x : y) = true;
        } else if (name == names.in || name == names.out) {
            // A handle is an array of exactly two, its numbers lying next to each other at first
            // and first + 1.
            if (m->length != 2) return false;
            double *dx = name == names.in ? &v->tan_in_x : &v->tan_out_x;
            double *dy = name == names.in ? &v->tan_in_y : &v->tan_out_y;
            if (!finiteNumber(records, m->first, dx) || !finiteNumber(records, m->first + 1, dy))
                return false;
        } else {
            // An unknown name is left to requireObject, which can name the key in its message.
            return false;
        }
    }
    return x && y;
}

class MaskJsonReader {
public:
    // Keeps a reference to the records, which must outlive the reader.
    MaskJsonReader(const std::string &where, const JsonRecordArrays &records) : where_(where), records_(records) {}

    headless::AnimatedMask read(const json &root) {
        requireObject(root, "the file", {"closed", "vertices", "keyframes"});
        headless::AnimatedMask mask;
        if (root.contains("closed")) {
            if (!root["closed"].is_boolean()) fail("\"closed\" must be true or false");
            // The file says closed and the mask stores open, hence the negation. Without the key
            // the mask keeps its own default.
            mask.setOpen(!root["closed"].get<bool>());
        }
        const bool still = root.contains("vertices"), animated = root.contains("keyframes");
        // Equal flags mean both keys or neither; each is refused.
        if (still == animated) fail("give either \"vertices\" or \"keyframes\"");
        if (still) {
            // A still mask is a single key at time 0.
            mask.addKeyframe(0.0, vertices(root["vertices"], "vertices"));
        } else {
            readKeyframes(root["keyframes"], mask);
        }
        return mask;
    }

private:
    // The checks rely on this never returning: the code after each of them uses the value as
    // valid.
    [[noreturn]] void fail(const std::string &what) const { throw InputError(where_ + ": " + what); }

    void requireObject(const json &value, const std::string &where, const std::set<std::string> &keys) const {
        if (!value.is_object()) fail(where + " must be a JSON object");
        // nlohmann's json iterates object keys in sorted order, so of several unknown keys the
        // alphabetically first is reported.
        for (auto it = value.begin(); it != value.end(); ++it)
            if (keys.count(it.key()) == 0) fail("unknown key " + quoted(it.key()) + " in " + where);
    }

    double number(const json &value, const std::string &where) const {
        // Checked before get, which would throw the library's own exception for another type
        // instead of an InputError. Integers pass and are converted.
        if (!value.is_number()) fail(where + " must be a number");
        const double n = value.get<double>();
        if (!std::isfinite(n)) fail(where + " must be finite");
        return n;
    }

    void offset(const json &vertex, const char *key, const std::string &where, double *dx, double *dy) const {
        *dx = *dy = 0.0;
        // A missing handle is a corner: both offsets stay zero.
        if (!vertex.contains(key)) return;
        const json &pair = vertex[key];
        const std::string name = where + "." + key;
        if (!pair.is_array() || pair.size() != 2) fail(name + " must be a pair of numbers [dx, dy]");
        *dx = number(pair[0], name + "[0]");
        *dy = number(pair[1], name + "[1]");
    }

    PF_PathVertex vertex(const json &v, const std::string &name) const {
        requireObject(v, name, {"x", "y", "in", "out"});
        // Must come before the lookups below, as operator[] on a const json requires the key to
        // exist.
        if (!v.contains("x") || !v.contains("y")) fail(name + " needs \"x\" and \"y\"");
        PF_PathVertex vertex{};
        vertex.x = number(v["x"], name + ".x");
        vertex.y = number(v["y"], name + ".y");
        offset(v, "in", name, &vertex.tan_in_x, &vertex.tan_in_y);
        offset(v, "out", name, &vertex.tan_out_x, &vertex.tan_out_y);
        return vertex;
    }

    std::vector<PF_PathVertex> vertices(const json &list, const std::string &where) const {
        std::vector<PF_PathVertex> result;
        // When the array was taken as records, its elements are read from there and list serves
        // only to find them. Otherwise list must hold the array itself.
        if (const JsonRecords *records = records_.of(list)) {
            result.reserve(records->size());
            const VertexNames names(*records);
            json scratch;
            for (std::size_t i = 0; i < records->size(); ++i) {
                PF_PathVertex v{};
                // vertex either throws with the place, such as keyframes[0].vertices[2].x, or
                // returns a whole vertex that replaces anything recordVertex had partly filled in.
                if (!recordVertex(*records, i, names, &v))
                    v = vertex(records->element(i, scratch), where + "[" + std::to_string(i) + "]");
                result.push_back(v);
            }
        } else {
            if (!list.is_array()) fail(where + " must be an array");
            for (std::size_t i = 0; i < list.size(); ++i)
                result.push_back(vertex(list[i], where + "[" + std::to_string(i) + "]"));
        }
        // Applies to a still mask and to each key, and refuses an empty array too.
        if (result.size() < 2) fail(where + " needs at least two vertices");
        return result;
    }

    void readKeyframes(const json &list, headless::AnimatedMask &mask) const {
        if (!list.is_array() || list.empty()) fail("\"keyframes\" must be a non-empty array");
        // Finds a repeated time wherever it occurs; the keys need not be listed in time order.
        std::set<double> times;
        for (std::size_t i = 0; i < list.size(); ++i) {
            const std::string name = "keyframes[" + std::to_string(i) + "]";
            requireObject(list[i], name, {"time", "vertices"});
            if (!list[i].contains("time") || !list[i].contains("vertices"))
                fail(name + " needs \"time\" and \"vertices\"");
            const double time = number(list[i]["time"], name + ".time");
            // Compares the parsed values, so 1 and 1.0 are the same time.
            if (!times.insert(time).second) fail(name + " repeats the time " + list[i]["time"].dump());
            std::vector<PF_PathVertex> keyed = vertices(list[i]["vertices"], name + ".vertices");
            // Every key accepted so far has the same number of vertices, so the outline at any
            // time gives the count to match. The first key has nothing to be compared with and
            // sets it.
            if (mask.keyframeCount() > 0 && keyed.size() != mask.outlineAtSeconds(time).vertices.size())
                fail(name + " has another number of vertices than the keys before it");
            // Moves the vertices away, so it has to follow the size check.
            mask.addKeyframe(time, std::move(keyed));
        }
    }

    std::string where_;
    const JsonRecordArrays &records_;
};

}  // namespace

const std::vector<JsonPath> &maskVertexPaths() {
    // The "*" stands for each element of keyframes. These paths must match the keys that read and
    // readKeyframes look up, or the arrays would not be found as records.
    static const std::vector<JsonPath> paths{{"vertices"}, {"keyframes", "*", "vertices"}};
    return paths;
}

headless::AnimatedMask parseMaskJson(const std::string &text, const std::string &source) {
    // The value and its records belong together: records_.of looks up arrays of this very value.
    // Both live in file until the mask is built.
    const StrictJson file = parseStrictJson(text, "mask file " + source, maskVertexPaths());
    return maskFromJson(file.value, file.records, "mask file " + source);
}

headless::AnimatedMask readMaskFile(const std::string &path) {
    const StrictJson file = readStrictJsonFile(path, "mask file", maskVertexPaths());
    return maskFromJson(file.value, file.records, "mask file " + path);
}

headless::AnimatedMask maskFromJson(const nlohmann::json &value, const JsonRecordArrays &records,
                                    const std::string &where) {
    return MaskJsonReader(where, records).read(value);
}

}  // namespace vellora_render
