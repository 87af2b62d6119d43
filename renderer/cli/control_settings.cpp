/*
 * Turns one NAME=VALUE text into an override of a module control, and supplies the name lookup,
 * value checks and wording that the controls file reader shares. applyControlSetting splits the
 * text, finds the control by name and hands the value to the parser for the control's type. An
 * override is written only after its value has passed, and a refusal throws, so a refused setting
 * leaves overrides as it was. Indexes handed around are places in params[], one more than the
 * position in the controls vector.
 */
#include "renderer/cli/control_settings.h"

#include <cstddef>
#include <cstdio>
#include <cstring>

#include "renderer/cli/quoted_input.h"
#include "renderer/cli/usage_error.h"
#include "renderer/cli/strict_number.h"

namespace vellora_render {

namespace {

// strnlen stops at the size of the array, so a name that fills the field without a terminating
// zero is still read within bounds.
std::string nameOf(const PF_ParamDef &def) { return std::string(def.name, strnlen(def.name, sizeof def.name)); }

// setValue and acceptedValues treat the path control as their default case, so a type added here
// needs its own case in both; without one its values would be read as mask numbers.
bool settable(const PF_ParamDef &def) {
    return def.param_type == PF_Param_FLOAT_SLIDER || def.param_type == PF_Param_COLOR ||
           def.param_type == PF_Param_PATH;
}

std::string plain(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

[[noreturn]] void refuse(const std::string &why, const std::vector<PF_ParamDef> &controls, long maskCount) {
    throw UsageError(why + "\nthe controls --set accepts:\n" + settableControlsText(controls, maskCount));
}

bool parseByte(const std::string &text, A_u_char *value) {
    long long n = 0;
    if (!parseInteger(text, 0, 255, &n)) return false;
    *value = static_cast<A_u_char>(n);
    return true;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool parseHexColor(const std::string &text, PF_Pixel *color) {
    if (text.size() != 7 || text[0] != '#') return false;
    A_u_char channel[3];
    for (int i = 0; i < 3; ++i) {
        // For "#1A2B3C" the pairs start at text[1], text[3] and text[5]; the first has high 1 and
        // low 10, which gives 1 * 16 + 10 = 26.
        const int high = hexDigit(text[1 + 2 * i]), low = hexDigit(text[2 + 2 * i]);
        if (high < 0 || low < 0) return false;
        channel[i] = static_cast<A_u_char>(high * 16 + low);
    }
    *color = PF_Pixel{255, channel[0], channel[1], channel[2]};
    return true;
}

// Sets the control at params[index] from text; false when the text is not a value it accepts.
bool setValue(const PF_ParamDef &def, int index, const std::string &text, long maskCount,
              headless::ParamOverrides &overrides) {
    switch (def.param_type) {
    case PF_Param_FLOAT_SLIDER: {
        double value = 0.0;
        if (!parseFiniteDouble(text, &value) || !sliderAccepts(def, value)) return false;
        overrides.setSlider(index, value);
        return true;
    }
    case PF_Param_COLOR: {
        PF_Pixel color{};
        if (!parseColor(text, &color)) return false;
        overrides.setColor(index, color);
        return true;
    }
    default: {
        long long id = 0;
        // The number of masks is the upper limit, so with no masks given the only value accepted
        // is 0.
        if (!parseInteger(text, 0, maskCount, &id)) return false;
        overrides.setPath(index, static_cast<PF_PathID>(id));
        return true;
    }
    }
}

}  // namespace

std::string acceptedValues(const PF_ParamDef &def, long maskCount) {
    switch (def.param_type) {
    case PF_Param_FLOAT_SLIDER:
        return "a number from " + plain(def.u.fs_d.valid_min) + " to " + plain(def.u.fs_d.valid_max);
    case PF_Param_COLOR:
        return "R,G,B with each from 0 to 255, or #RRGGBB";
    default:
        return "a mask number from 0 (no mask) to " + std::to_string(maskCount) + " (the masks given)";
    }
}

bool sliderAccepts(const PF_ParamDef &def, double value) {
    // Both ends of the range are accepted. NaN fails both comparisons and is refused.
    return value >= def.u.fs_d.valid_min && value <= def.u.fs_d.valid_max;
}

bool parseColor(const std::string &text, PF_Pixel *color) {
    if (!text.empty() && text[0] == '#') return parseHexColor(text, color);
    // For "10,20,30" first is 2 and second is 5, which cuts out "10", "20" and "30". When there is
    // no comma, npos is carried over to second, because npos + 1 wraps to 0 and would start the
    // search again at the beginning.
    const std::size_t first = text.find(','), second = first == std::string::npos ? first : text.find(',', first + 1);
    if (second == std::string::npos) return false;
    A_u_char r = 0, g = 0, b = 0;
    if (!parseByte(text.substr(0, first), &r) || !parseByte(text.substr(first + 1, second - first - 1), &g) ||
        !parseByte(text.substr(second + 1), &b))
        return false;
    *color = PF_Pixel{255, r, g, b};
    return true;
}

// The name must match exactly, and the first control of that name wins. Counting from 1 leaves 0
// free to mean not found.
int settableControlIndex(const std::vector<PF_ParamDef> &controls, const std::string &name) {
    for (std::size_t i = 0; i < controls.size(); ++i)
        if (settable(controls[i]) && nameOf(controls[i]) == name) return static_cast<int>(i + 1);
    return 0;
}

std::string settableControlsText(const std::vector<PF_ParamDef> &controls, long maskCount) {
    std::string text;
    for (const PF_ParamDef &def : controls) {
        if (!settable(def)) continue;
        char line[160];
        std::snprintf(line, sizeof line, "  %-18s %s\n", nameOf(def).c_str(), acceptedValues(def, maskCount).c_str());
        text += line;
    }
    return text;
}

void applyControlSetting(const std::string &setting, const std::vector<PF_ParamDef> &controls, long maskCount,
                         headless::ParamOverrides &overrides) {
    // Only the first '=' splits the text, so "A=B=C" sets the control A to "B=C".
    const std::size_t equals = setting.find('=');
    const std::string said = "--set " + shortened(setting, kQuotedInputLimit);
    if (equals == std::string::npos) refuse(said + ": expected NAME=VALUE", controls, maskCount);
    const std::string name = setting.substr(0, equals), value = setting.substr(equals + 1);
    const int index = settableControlIndex(controls, name);
    if (index == 0) refuse(said + ": no control is named " + quoted(name), controls, maskCount);
    const PF_ParamDef &def = controls[static_cast<std::size_t>(index - 1)];
    if (!setValue(def, index, value, maskCount, overrides))
        refuse(said + ": " + quoted(value) + " is not a value of " + name + "; it takes " +
                   acceptedValues(def, maskCount),
               controls, maskCount);
}

}  // namespace vellora_render
