/*
 * Prints the controls of a module as a table, one row for each control under a heading row.
 * printControls gets the definitions from the host, turns each into five texts and passes them to
 * printLine, which the heading goes through as well, so the columns line up. The index shown is
 * the control's place in params[], counted from 1.
 */
#include "renderer/cli/controls_report.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace vellora_render {

namespace {

std::string number(double value, int decimals) {
    char text[64];
    // A precision outside 0 to 6 falls back to two decimals, so 0.5 with precision 9 prints as
    // "0.50".
    std::snprintf(text, sizeof text, "%.*f", decimals < 0 || decimals > 6 ? 2 : decimals, value);
    return text;
}

std::string rangeOf(const PF_ParamDef &def) {
    if (def.param_type != PF_Param_FLOAT_SLIDER) return "";
    const PF_FloatSliderDef &s = def.u.fs_d;
    const std::string valid = number(s.valid_min, s.precision) + " to " + number(s.valid_max, s.precision);
    // The slider's own range is added only when it differs from the valid one: valid 0 to 100 with
    // a slider of 0 to 50 and precision 0 gives "0 to 100 (slider 0 to 50)".
    if (s.slider_min == s.valid_min && s.slider_max == s.valid_max) return valid;
    return valid + " (slider " + number(s.slider_min, s.precision) + " to " + number(s.slider_max, s.precision) + ")";
}

std::string defaultOf(const PF_ParamDef &def) {
    switch (def.param_type) {
    case PF_Param_FLOAT_SLIDER:
        return number(def.u.fs_d.dephault, def.u.fs_d.precision);
    case PF_Param_COLOR: {
        const PF_Pixel &c = def.u.cd.dephault;
        return "alpha " + std::to_string(c.alpha) + " red " + std::to_string(c.red) + " green " +
               std::to_string(c.green) + " blue " + std::to_string(c.blue);
    }
    case PF_Param_PATH:
        return def.u.path_d.dephault == 0 ? "no mask" : "mask " + std::to_string(def.u.path_d.dephault);
    default:
        return "";
    }
}

std::string nameOf(const PF_ParamDef &def) {
    const std::string name(def.name, strnlen(def.name, sizeof def.name));
    // A group end may have no name, and the placeholder keeps its row from showing a blank in the
    // name column.
    if (name.empty() && def.param_type == PF_Param_GROUP_END) return "(end of group)";
    return name;
}

void printLine(std::ostream &out, const std::string &index, const std::string &name, const std::string &type,
               const std::string &range, const std::string &dephault) {
    char line[512];
    std::snprintf(line, sizeof line, "%5s  %-18s %-13s %-20s %s", index.c_str(), name.c_str(), type.c_str(),
                  range.c_str(), dephault.c_str());
    std::string text(line);
    // Empty range and default texts leave padding at the end of the row, which is cut here. For a
    // row of nothing but spaces npos + 1 wraps to 0 and the whole text is erased.
    text.erase(text.find_last_not_of(' ') + 1);
    out << text << '\n';
}

}  // namespace

std::string controlTypeName(PF_ParamType type) {
    switch (type) {
    case PF_Param_LAYER:
        return "layer";
    case PF_Param_COLOR:
        return "colour";
    case PF_Param_FLOAT_SLIDER:
        return "float slider";
    case PF_Param_PATH:
        return "path";
    case PF_Param_GROUP_START:
        return "group start";
    case PF_Param_GROUP_END:
        return "group end";
    default:
        // A type without a name here still gets a row, identified by its number.
        return "type " + std::to_string(type);
    }
}

void printControls(const headless::Host &host, std::ostream &out) {
    const std::vector<PF_ParamDef> controls = host.controls();
    printLine(out, "index", "name", "type", "range", "default");
    for (std::size_t i = 0; i < controls.size(); ++i) {
        const PF_ParamDef &def = controls[i];
        printLine(out, std::to_string(i + 1), nameOf(def), controlTypeName(def.param_type), rangeOf(def),
                  defaultOf(def));
    }
}

}  // namespace vellora_render
