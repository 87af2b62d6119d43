/*
 * Turns the JSON of a controls file into a Shot: its masks and a ControlAnimation. Both entry
 * points hand strictly parsed JSON to a reader that lives for one call and stops at the first
 * problem with an InputError naming the source, the key and the reason. Masks are read before
 * controls, because their number bounds what a mask choice may be. Each control becomes a track,
 * from a plain value or from an array of keys. Slider keys held as records take a short path;
 * whatever it declines goes to the element reader, which words the refusals.
 */
#include "renderer/cli/controls_file.h"

#include <cmath>
#include <cstddef>
#include <cstring>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "renderer/cli/control_settings.h"
#include "renderer/cli/frame_list.h"
#include "renderer/cli/json_excerpt.h"
#include "renderer/cli/masks/mask_argument.h"
#include "renderer/cli/masks/mask_file.h"
#include "renderer/cli/quoted_input.h"
#include "renderer/cli/strict_json_file.h"
#include "renderer/cli/usage_error.h"
#include "renderer/imagefiles/input_error.h"

namespace vellora_render {

namespace {

using nlohmann::json;

// The member names of a key in one array of records (-1 for a name no record uses).
struct KeyNames {
    // The names are looked up once per array, so recordKey() compares integers for each member
    // instead of text. Without records every field is -1.
    explicit KeyNames(const JsonRecords *records)
        : frame(index(records, "frame")), time(index(records, "time")), value(index(records, "value")),
          hold(index(records, "hold")) {}
    static int index(const JsonRecords *records, const char *name) { return records ? records->nameIndex(name) : -1; }
    int frame, time, value, hold;
};

// The arrays a controls file may hold by the million: a control's keys and its masks' vertices.
const std::vector<JsonPath> &shotRecordPaths() {
    // Built on the first call and shared afterwards. The mask vertex paths are relative to one
    // mask, so each copy gets "masks" and the "*" for any element put in front: a path of
    // "vertices" alone would become "masks", "*", "vertices".
    static const std::vector<JsonPath> paths = [] {
        std::vector<JsonPath> list{{"controls", "*", "keyframes"}};
        for (JsonPath path : maskVertexPaths()) {
            path.insert(path.begin(), {"masks", "*"});
            list.push_back(path);
        }
        return list;
    }();
    return paths;
}

// strnlen stops at the size of the array, so a name that fills it without a terminating zero is
// still read within bounds.
std::string nameOf(const PF_ParamDef &def) { return std::string(def.name, strnlen(def.name, sizeof def.name)); }

// Serves a single read(): records_ points into the StrictJson passed to it and context_ refers to
// the caller's object, so both must outlive the call. The private methods rely on records_ and
// maskCount_, which read() sets before it calls the ones that use them.
class ControlsJsonReader {
public:
    ControlsJsonReader(const std::string &source, const ShotContext &context) : source_(source), context_(context) {}

    Shot read(const StrictJson &file) {
        records_ = &file.records;
        const json &root = file.value;
        requireObject(root, "the file", {"description", "controls", "masks"});
        if (root.contains("description") && !root["description"].is_string()) fail("description", "must be text");
        Shot shot;
        // The file's masks are parsed and checked even when --mask replaces them, so a bad mask
        // here is refused either way.
        if (root.contains("masks")) shot.masks = masks(root["masks"]);
        // Must be settled before any control is checked. With three masks in the file the highest
        // choice is 3; if commandLineMasks is 2, it is 2 instead. With no masks at all only 0
        // passes.
        maskCount_ = context_.commandLineMasks > 0 ? context_.commandLineMasks : static_cast<long>(shot.masks.size());
        if (root.contains("controls")) readControls(root["controls"], shot.controls);
        return shot;
    }

private:
    // Never returns, so code after a failed check may use the value as already checked, and
    // frameNumber() can end on this call without a return.
    [[noreturn]] void fail(const std::string &key, const std::string &why) const {
        throw InputError("controls file " + source_ + ": " + key + ": " + why);
    }

    // Refuses unknown keys but not absent ones; callers ask contains() before indexing, since a
    // const json must not be indexed with a key it lacks.
    void requireObject(const json &value, const std::string &where, const std::set<std::string> &keys) const {
        if (!value.is_object()) fail(where, "must be a JSON object");
        for (auto it = value.begin(); it != value.end(); ++it)
            if (keys.count(it.key()) == 0) fail(where, "unknown key " + quoted(it.key()));
    }

    std::vector<headless::AnimatedMask> masks(const json &list) const {
        if (!list.is_array()) fail("masks", "must be an array of masks");
        std::vector<headless::AnimatedMask> result;
        // Messages count from 0 as JSON arrays do, while mask numbers start at 1: "masks[0]" is
        // the mask a control selects with 1.
        for (std::size_t i = 0; i < list.size(); ++i)
            result.push_back(mask(list[i], "masks[" + std::to_string(i) + "]"));
        return result;
    }

    headless::AnimatedMask mask(const json &entry, const std::string &key) const {
        if (entry.is_object()) return maskFromJson(entry, *records_, "controls file " + source_ + ": " + key);
        if (!entry.is_string()) fail(key, "must be a mask spec such as \"rect:X,Y,W,H\" or a mask object");
        const std::string spec = entry.get<std::string>();
        // A shot file is whole in itself: it names no other file for the tool to open.
        if (spec.rfind("file:", 0) == 0) fail(key, "file: masks are for the command line; write the mask here");
        // The spec parser reports a UsageError; it is rethrown as the InputError that the header
        // promises, with the file and the mask's key in front.
        try {
            return parseShotMaskSpec(spec);
        } catch (const UsageError &e) {
            fail(key, e.what());
        }
    }

    void readControls(const json &controls, ControlAnimation &animation) const {
        if (!controls.is_object()) fail("controls", "must be a JSON object of control names and values");
        for (auto it = controls.begin(); it != controls.end(); ++it) {
            const std::string key = "controls[" + quoted(it.key()) + "]";
            const int index = settableControlIndex(context_.controls, it.key());
            // params[1] is the first control, so 0 is free to mean that the name was not found.
            if (index == 0) {
                std::string known = settableControlsText(context_.controls, maskCount_);
                if (!known.empty() && known.back() == '\n') known.pop_back();
                fail(key, "no control is named " + quoted(it.key()) + "; the controls a file sets:\n" + known);
            }
            animation.add(track(it.value(), key, index));
        }
    }

    ControlTrack track(const json &value, const std::string &key, int index) const {
        // index counts from 1 and the vector from 0, so params[3] is controls[2]. The caller has
        // ruled out 0, which would wrap to a huge subscript here.
        const PF_ParamDef &def = context_.controls[static_cast<std::size_t>(index - 1)];
        ControlTrack track;
        track.index = index;
        track.type = def.param_type;
        // A plain value becomes a single key at 0 seconds. A track keeps its first key's value
        // before it and its last key's after it, so the value lasts the whole shot.
        if (!value.is_object()) {
            track.keys.push_back(keyValue(value, key, def));
            return track;
        }
        requireObject(value, key, {"keyframes"});
        // A null value for list to refer to: an object without "keyframes" then fails the array
        // check and gets the same message as an empty array.
        const json none;
        const json &list = value.contains("keyframes") ? value["keyframes"] : none;
        // Null when the array is not held as records; its size and elements then come from the
        // json itself.
        const JsonRecords *records = records_->of(list);
        if (records ? records->empty() : !list.is_array() || list.empty())
            fail(key + ".keyframes", "must be a non-empty array of keys");
        const std::size_t count = records ? records->size() : list.size();
        track.keys.reserve(count);
        const KeyNames names(records);
        json scratch;
        for (std::size_t i = 0; i < count; ++i) {
            ControlKey k;
            // recordKey() may have filled part of k before giving up, so keyframe() replaces the
            // whole key instead of completing it.
            if (!records || !recordKey(*records, i, names, def, &k)) {
                const json &entry = records ? records->element(i, scratch) : list[i];
                k = keyframe(entry, key + ".keyframes[" + std::to_string(i) + "]", def);
            }
            // Equal times are refused too, as no value could be worked out between them: at 24
            // frames a second, frame 48 after a key at 2 seconds is the same moment.
            if (!track.keys.empty() && !(k.seconds > track.keys.back().seconds))
                fail(key + ".keyframes[" + std::to_string(i) + "]",
                     "keys must come in increasing time, and this one at " + seconds(k.seconds) +
                         " does not come after the one before it at " + seconds(track.keys.back().seconds));
            track.keys.push_back(k);
        }
        return track;
    }

    // A slider's key read straight from its record. False for anything keyframe() would refuse and
    // for the other controls' keys, which keyframe() then reads from the element as a value.
    bool recordKey(const JsonRecords &records, std::size_t i, const KeyNames &names, const PF_ParamDef &def,
                   ControlKey *k) const {
        if (def.param_type != PF_Param_FLOAT_SLIDER) return false;
        bool when = false, value = false;
        for (std::size_t at = records.firstMember(i); at < records.endMember(i); ++at) {
        const JsonRecords::Member *m = &records.member(at);
            if (m->length >= 0) return false;
            const json &v = records.value(m->first);
            const int name = static_cast<int>(m->name);
            // Members may come in any order. A second moment finds "when" already set, so a key
            // with both "frame" and "time" goes to keyframe(), which reports it.
            if (name == names.frame) {
                if (when || !v.is_number_unsigned() ||
                    v.get<unsigned long long>() > static_cast<unsigned long long>(kMaxFrame))
                    return false;
                k->seconds = context_.rate.seconds(static_cast<long long>(v.get<unsigned long long>()));
                when = true;
            } else if (name == names.time) {
                if (when || !v.is_number() || !std::isfinite(v.get<double>())) return false;
                k->seconds = v.get<double>();
                when = true;
            } else if (name == names.value) {
                if (!v.is_number() || !std::isfinite(v.get<double>()) || !sliderAccepts(def, v.get<double>()))
                    return false;
                k->number = v.get<double>();
                value = true;
            } else if (name == names.hold) {
                if (!v.is_boolean()) return false;
                k->hold = v.get<bool>();
            } else {
                return false;
            }
        }
        // "hold" is optional and stays false when absent; the moment and the value are not.
        return when && value;
    }

    static std::string seconds(double s) {
        std::ostringstream text;
        text << s << " s";
        return text.str();
    }

    ControlKey keyframe(const json &entry, const std::string &key, const PF_ParamDef &def) const {
        requireObject(entry, key, {"time", "frame", "value", "hold"});
        // The two answers are equal when both are given or neither is, so one test and one message
        // cover both mistakes.
        if (entry.contains("time") == entry.contains("frame")) fail(key, "give either \"time\" or \"frame\"");
        if (!entry.contains("value")) fail(key, "needs a \"value\"");
        ControlKey k = keyValue(entry["value"], key + ".value", def);
        if (entry.contains("time")) {
            const json &time = entry["time"];
            if (!time.is_number() || !std::isfinite(time.get<double>()))
                fail(key + ".time", "must be a number of seconds");
            k.seconds = time.get<double>();
        } else {
            k.seconds = context_.rate.seconds(frameNumber(entry["frame"], key + ".frame"));
        }
        if (entry.contains("hold")) {
            if (!entry["hold"].is_boolean()) fail(key + ".hold", "must be true or false");
            k.hold = entry["hold"].get<bool>();
        }
        return k;
    }

    long long frameNumber(const json &value, const std::string &key) const {
        // The parser keeps integers without a minus sign as unsigned, so -1 and 24.0 fail the type
        // test. Comparing before the cast keeps a huge number from overflowing the signed type.
        if (value.is_number_unsigned() && value.get<unsigned long long>() <= static_cast<unsigned long long>(kMaxFrame))
            return static_cast<long long>(value.get<unsigned long long>());
        fail(key, "must be a whole number from 0 to " + std::to_string(kMaxFrame));
    }

    ControlKey keyValue(const json &value, const std::string &key, const PF_ParamDef &def) const {
        ControlKey k;
        bool ok = false;
        switch (def.param_type) {
        case PF_Param_FLOAT_SLIDER:
            ok = value.is_number() && std::isfinite(value.get<double>()) && sliderAccepts(def, value.get<double>());
            if (ok) k.number = value.get<double>();
            break;
        case PF_Param_COLOR:
            ok = color(value, &k.color);
            break;
        // Whatever is neither slider nor colour is taken as a mask choice. With two masks 0, 1 and
        // 2 pass, while 3 and 1.0 are refused.
        default:
            ok = value.is_number_unsigned() &&
                 value.get<unsigned long long>() <= static_cast<unsigned long long>(maskCount_);
            if (ok) k.number = static_cast<double>(value.get<unsigned long long>());
            break;
        }
        if (!ok)
            fail(key, jsonExcerpt(value, kQuotedInputLimit) + " is not a value of " + nameOf(def) + "; it takes " +
                          (def.param_type == PF_Param_COLOR
                               ? std::string("\"#RRGGBB\", \"R,G,B\" or [R, G, B] with each from 0 to 255")
                               : acceptedValues(def, maskCount_)));
        return k;
    }

    // Alpha comes first in the pixel and is set to 255, so [217, 217, 217] gives the same opaque
    // grey as "#D9D9D9".
    static bool color(const json &value, PF_Pixel *out) {
        if (value.is_string()) return parseColor(value.get<std::string>(), out);
        if (!value.is_array() || value.size() != 3) return false;
        A_u_char channel[3];
        for (std::size_t i = 0; i < 3; ++i) {
            // The range is tested before the narrowing cast, which would turn 300 into 44.
            if (!value[i].is_number_unsigned() || value[i].get<unsigned long long>() > 255) return false;
            channel[i] = static_cast<A_u_char>(value[i].get<unsigned long long>());
        }
        *out = PF_Pixel{255, channel[0], channel[1], channel[2]};
        return true;
    }

    std::string source_;
    const ShotContext &context_;
    const JsonRecordArrays *records_ = nullptr;
    long maskCount_ = 0;
};

}  // namespace

Shot parseControlsJson(const std::string &text, const std::string &source, const ShotContext &context) {
    // The parsed file is a temporary that lasts until the end of this expression, as long as the
    // reader needs it.
    return ControlsJsonReader(source, context).read(parseStrictJson(text, "controls file " + source, shotRecordPaths()));
}

Shot readControlsFile(const std::string &path, const ShotContext &context) {
    return ControlsJsonReader(path, context).read(readStrictJsonFile(path, "controls file", shotRecordPaths()));
}

}  // namespace vellora_render
