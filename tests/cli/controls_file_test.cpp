// Controls files: the values the effect receives frame by frame, what wins over them, and a refusal
// naming the file, the key and the reason for everything that is not a shot.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "headless/host.h"
#include "headless/layer_masks.h"
#include "renderer/cli/controls_file.h"
#include "renderer/cli/frame_rate.h"
#include "renderer/cli/frame_requests.h"
#include "renderer/imagefiles/input_error.h"
#include "tool_process.h"

namespace {

using vellora_render::InputError;
using vellora_render::parseFrameRate;

// Every test gets its own fixture: a started host to read the controls from, and a temporary
// directory for the shot file. The path under test runs from JSON text through options() to
// FrameRequests, which turns a frame number into a render request. received() then has the host
// build the params for that request, and named() and slider() pick values out of them.
class ControlsFile : public ::testing::Test {
protected:
    void SetUp() override {
        // The host is made here and not in a constructor because ASSERT_EQ returns from the
        // function on failure, which a constructor does not allow. A failure here also keeps the
        // test body from running on a host that did not start.
        host_ = std::make_unique<headless::Host>(VELLORA_MODULE_WINPATHS);
        ASSERT_EQ(host_->start(), PF_Err_NONE);
    }

    // The name is fixed, so a second call in one test overwrites the first text. The stream is a
    // temporary: it is flushed and closed at the end of its statement, before the path is handed
    // to a reader.
    std::string write(const std::string &text) {
        const std::string path = dir_.file("shot.json");
        std::ofstream(path) << text;
        return path;
    }

    // The options carry the file's path and not its text, so a FrameRequests must be built from
    // them before the next write().
    vellora_render::CliOptions options(const std::string &text, const char *fps) {
        vellora_render::CliOptions o;
        o.controlsFile = write(text);
        o.fps = parseFrameRate(fps);
        return o;
    }

    // The params[] the effect receives for the frame.
    std::vector<PF_ParamDef> received(const vellora_render::FrameRequests &requests, long long frame) {
        // This world lives only for the call, so callers should read control values from the
        // result and nothing that belongs to the input layer.
        headless::World input(4, 4, false);
        return host_->renderParams(requests.at(frame), input);
    }

    // The result refers into `params`, so the vector must outlive it. If it comes straight from
    // received(), copy the value out in the same statement. The first control of that name wins.
    static const PF_ParamDef &named(const std::vector<PF_ParamDef> &params, const char *name) {
        for (const PF_ParamDef &def : params)
            if (std::strcmp(def.name, name) == 0) return def;
        // A renamed or missing control ends the test with its name, where returning some default
        // could let a comparison pass by chance.
        throw std::logic_error(std::string("no control ") + name);
    }
    // Reads the float slider member of the union `u`, so it suits only controls of that kind; for
    // a colour or a path it would read another member's bytes.
    static double slider(const std::vector<PF_ParamDef> &params, const char *name) {
        return named(params, name).u.fs_d.value;
    }

    // FrameRequests objects are built from *host_. As locals of a test body they are gone before
    // the fixture destroys the host.
    std::unique_ptr<headless::Host> host_;
    vellora_cli_tests::TempDir dir_;
};

// Keys placed by "frame" and by "time" are mixed on purpose. At the 4 frames a second used with
// this text, Angle's keys at 0, 1 and 2 s fall on frames 0, 4 and 8. Two masks are listed because
// "Glass Shape Path" takes the values 1 and 2, and a number beyond the masks is refused.
const char kAnimatedShot[] = R"({
  "description": "every form a control takes",
  "controls": {
    "Refraction": 12.5,
    "Glass Shape Path": {"keyframes": [{"frame": 0, "value": 1}, {"frame": 4, "value": 2}]},
    "Frost": {"keyframes": [{"frame": 0, "value": 0}, {"frame": 4, "value": 100}]},
    "Depth": {"keyframes": [{"frame": 2, "value": 30}, {"frame": 6, "value": 70, "hold": true}]},
    "Angle": {"keyframes": [{"time": 0, "value": -180}, {"time": 1, "value": 90, "hold": true},
                            {"time": 2, "value": 0}]},
    "Glass Color": {"keyframes": [{"frame": 0, "value": [0, 0, 0]}, {"frame": 10, "value": "#FF8000"}]}
  },
  "masks": ["rect:0,0,2,2", {"vertices": [{"x": 0, "y": 0}, {"x": 3, "y": 0}, {"x": 3, "y": 3}]}]
})";

TEST_F(ControlsFile, KeyedValuesReachTheEffectFrameByFrame) {
    // The last argument is the last frame of the shot, not a count, so frame 12 in the rows can
    // still be asked for.
    const vellora_render::FrameRequests requests(*host_, options(kAnimatedShot, "4"), 12);
    // Worked values: at frame 5 Depth is 30 + 40 * (5 - 2) / (6 - 2) = 60, and red is 255 * 5 / 10
    // = 127.5, which becomes 128. At frame 7 red is 178.5 and becomes 179, so halves go up and not
    // to the even number. Green at frame 2 is 128 / 5 = 25.6, giving 26.
    const struct {
        long long frame;
        double frost, depth, angle;
        A_u_char red, green;
    } rows[] = {
        // frame 0 is before Depth's first key: it holds that key's value.
        {0, 0.0, 30.0, -180.0, 0, 0},
        {2, 50.0, 30.0, -45.0, 51, 26},    // 0.5 s: halfway to the keys at 1 s; the colour a fifth of the way
        {4, 100.0, 50.0, 90.0, 102, 51},   // 1 s: on Angle's held key
        {5, 100.0, 60.0, 90.0, 128, 64},   // 1.25 s: Angle holds; past Frost's last key
        {7, 100.0, 70.0, 90.0, 179, 90},   // 1.75 s: still held
        {8, 100.0, 70.0, 0.0, 204, 102},   // 2 s: the next key
        {12, 100.0, 70.0, 0.0, 255, 128},  // past every key
    };
    for (const auto &row : rows) {
        const std::vector<PF_ParamDef> p = received(requests, row.frame);
        // Exact comparison of doubles works here because frame times at this rate are multiples of
        // 0.25 s, which binary holds exactly, and the slider blends come out as whole numbers.
        EXPECT_EQ(slider(p, "Frost"), row.frost) << "frame " << row.frame;
        EXPECT_EQ(slider(p, "Depth"), row.depth) << "frame " << row.frame;
        EXPECT_EQ(slider(p, "Angle"), row.angle) << "frame " << row.frame;
        EXPECT_EQ(slider(p, "Refraction"), 12.5) << "frame " << row.frame;
        EXPECT_EQ(named(p, "Glass Color").u.cd.value.red, row.red) << "frame " << row.frame;
        EXPECT_EQ(named(p, "Glass Color").u.cd.value.green, row.green) << "frame " << row.frame;
        EXPECT_EQ(named(p, "Glass Color").u.cd.value.blue, 0) << "frame " << row.frame;
        // A mask is chosen, never blended: the choice holds until its next key.
        EXPECT_EQ(named(p, "Glass Shape Path").u.path_d.path_id, row.frame < 4 ? 1u : 2u) << "frame " << row.frame;
        EXPECT_EQ(slider(p, "Intensity"), 80.0);  // a control the file leaves alone keeps its default
    }
}

// Without the setting, Frost would be 0, 50 and 100 at the three frames tried, so a constant 7
// shows that it replaces the keys and not just the first value.
TEST_F(ControlsFile, SetWinsAndMaskReplacesTheFilesMasks) {
    vellora_render::CliOptions o = options(kAnimatedShot, "4");
    o.settings = {"Frost=7", "Glass Color=#010203"};
    // Two masks, so that both path numbers keyed in the file still name one.
    o.masks = {"rect:0,0,4,4", "rect:1,1,2,2"};
    const vellora_render::FrameRequests requests(*host_, o, 8);
    for (long long frame : {0, 2, 8}) {
        const std::vector<PF_ParamDef> p = received(requests, frame);
        EXPECT_EQ(slider(p, "Frost"), 7.0) << frame;
        EXPECT_EQ(named(p, "Glass Color").u.cd.value.green, 2) << frame;
        EXPECT_EQ(slider(p, "Depth"), frame == 8 ? 70.0 : 30.0) << frame;  // the file's keys still run
    }
    EXPECT_EQ(requests.at(0).masks->masks.size(), 2u);
    EXPECT_EQ(requests.at(0).masks->masks[0].shape.outlineAtSeconds(0).vertices.size(), 4u);
    // A single --mask leaves the file's second mask, keyed for "Glass Shape Path", missing.
    o.masks = {"rect:0,0,4,4"};
    // The mask number is checked while the requests are built, against the masks that replaced the
    // file's. The key with value 1 still fits one mask; the second key, index 1, asks for mask 2
    // and is refused.
    try {
        vellora_render::FrameRequests one(*host_, o, 8);
        ADD_FAILURE() << "a path beyond the masks was accepted";
    } catch (const InputError &e) {
        EXPECT_NE(std::string(e.what()).find("controls[\"Glass Shape Path\"].keyframes[1].value: 2 is not a value of "
                                             "Glass Shape Path; it takes a mask number from 0 (no mask) to 1"),
                  std::string::npos)
            << e.what();
    }
}

// Time is counted in units of 1/30000 s with 1001 units a frame, so it stays in whole numbers.
// Frame 15 is at 15015, exactly half of the key at 30030, which gives Frost 30 with no rounding.
// The total covers frames 0 to 60, hence 61 steps.
TEST_F(ControlsFile, FramesKeyAtTheRatioOfTheRate) {
    const vellora_render::FrameRequests requests(
        *host_,
        options(R"({"controls": {"Frost": {"keyframes": [{"frame": 0, "value": 0}, {"frame": 30, "value": 60}]}}})",
                "30000/1001"),
        60);
    const headless::RenderRequest at15 = requests.at(15);
    EXPECT_EQ(at15.current_time, 15 * 1001);
    EXPECT_EQ(at15.time_scale, 30000u);
    EXPECT_EQ(at15.time_step, 1001);
    EXPECT_EQ(at15.total_time, 61 * 1001);
    EXPECT_EQ(slider(received(requests, 15), "Frost"), 30.0);
    EXPECT_EQ(slider(received(requests, 30), "Frost"), 60.0);
}

// The three channels differ, so a swapped order would show: 10, 20 and 30 in hex are 16, 32 and
// 48. None of the forms states an alpha, yet 255 is expected.
TEST_F(ControlsFile, ColoursInEveryFormAreTheSame) {
    for (const char *value : {R"("#102030")", R"("16,32,48")", "[16, 32, 48]"}) {
        const vellora_render::FrameRequests requests(
            *host_, options(std::string(R"({"controls": {"Glass Color": )") + value + "}}", "24"), 0);
        // The pixel is copied before the temporary vector dies at the end of the statement; a
        // reference kept here would dangle.
        const PF_Pixel c = named(received(requests, 0), "Glass Color").u.cd.value;
        EXPECT_EQ(c.alpha, 255) << value;
        EXPECT_EQ(c.red, 16) << value;
        EXPECT_EQ(c.green, 32) << value;
        EXPECT_EQ(c.blue, 48) << value;
    }
}

// Only InputError is caught. Another exception type escapes the loop and fails the test, leaving
// the later rows untried.
TEST_F(ControlsFile, RefusalsNameTheFileTheKeyAndTheReason) {
    // This opens three braces and one bracket, so rows built on it must end in "]}}}" to be valid
    // JSON and reach the check they are meant for.
    const std::string frost = R"({"controls": {"Frost": {"keyframes": [)";
    // `says` need only be a part of the message, which leaves the rest of the wording free.
    const struct {
        std::string text, says;
    } rows[] = {
        {"{", "is not valid JSON"},
        {"[]", "the file: must be a JSON object"},
        {R"({"control": {}})", "the file: unknown key \"control\""},
        {R"({"description": 5})", "description: must be text"},
        {R"({"controls": []})", "controls: must be a JSON object"},
        {R"({"controls": {"Refractoin": 1}})",
         "controls[\"Refractoin\"]: no control is named \"Refractoin\"; the controls"},
        {R"({"controls": {"Light": 1}})", "controls[\"Light\"]: no control is named"},
        {R"({"controls": {"Frost": 100.5}})",
         "controls[\"Frost\"]: 100.5 is not a value of Frost; it takes a number from 0 to 100"},
        {R"({"controls": {"Frost": "50"}})", "controls[\"Frost\"]: \"50\" is not a value of Frost"},
        {R"({"controls": {"Frost": null}})", "controls[\"Frost\"]: null is not a value"},
        {R"({"controls": {"Glass Color": [256, 0, 0]}})", "controls[\"Glass Color\"]: [256,0,0] is not a value"},
        {R"({"controls": {"Glass Color": [1, 2]}})", "\"#RRGGBB\", \"R,G,B\" or [R, G, B]"},
        {R"({"controls": {"Glass Color": "red"}})", "controls[\"Glass Color\"]: \"red\" is not a value"},
        {R"({"controls": {"Glass Shape Path": 1}})", "from 0 (no mask) to 0"},
        {R"({"controls": {"Glass Shape Path": 1.5}, "masks": ["rect:0,0,1,1", "rect:0,0,2,2"]})", "1.5 is not a value"},
        {R"({"controls": {"Frost": {"keys": []}}})", "controls[\"Frost\"]: unknown key \"keys\""},
        {frost + "]}}}", "controls[\"Frost\"].keyframes: must be a non-empty array"},
        {frost + R"({"frame": 4, "value": 1}, {"frame": 2, "value": 3}]}}})",
         "controls[\"Frost\"].keyframes[1]: keys must come in increasing time, and this one at 0.5 s does not come "
         "after the one before it at 1 s"},
        {frost + R"({"frame": 4, "value": 1}, {"time": 1, "value": 3}]}}})",
         "keyframes[1]: keys must come in increasing"},
        {frost + R"({"frame": 1, "time": 1, "value": 0}]}}})", "keyframes[0]: give either \"time\" or \"frame\""},
        {frost + R"({"value": 0}]}}})", "keyframes[0]: give either"},
        {frost + R"({"frame": 1}]}}})", "keyframes[0]: needs a \"value\""},
        {frost + R"({"frame": -1, "value": 0}]}}})", "keyframes[0].frame: must be a whole number from 0"},
        {frost + R"({"frame": 1.5, "value": 0}]}}})", "keyframes[0].frame: must be a whole number"},
        {frost + R"({"time": "1", "value": 0}]}}})", "keyframes[0].time: must be a number of seconds"},
        {frost + R"({"frame": 1, "value": 0, "hold": 1}]}}})", "keyframes[0].hold: must be true or false"},
        {frost + R"({"frame": 1, "value": 200}]}}})", "keyframes[0].value: 200 is not a value of Frost"},
        {frost + R"({"frame": 1, "value": 0, "ease": 1}]}}})", "keyframes[0]: unknown key \"ease\""},
        {R"({"masks": {}})", "masks: must be an array"},
        {R"({"masks": [5]})", "masks[0]: must be a mask spec"},
        // A mask's faults are the controls file's, at the mask's place in it: no mask file, no --mask
        // and no file: to suggest (checked below for every row).
        {R"({"masks": ["circle:1,2,3"]})",
         "controls file shot.json: masks[0]: \"circle:1,2,3\": unknown kind \"circle\" (expected rect:X,Y,W,H[,R], "
         "ellipse:CX,CY,RX,RY, svg:PATHDATA or a mask object)"},
        {R"({"masks": ["rect:0,0,1,1", "rect:1,2"]})", "masks[1]: \"rect:1,2\": a rectangle takes 4 or 5 numbers"},
        {R"({"masks": ["file:/etc/hostname"]})", "masks[0]: file: masks are for the command line"},
        {R"({"masks": [{"vertices": [{"x": 1}]}]})",
         "controls file shot.json: masks[0]: vertices[0] needs \"x\" and \"y\""},
        {R"({"masks": ["rect:0,0,1,1", {"keyframes": 1}]})", "controls file shot.json: masks[1]: \"keyframes\" must be"},
        // Nesting past the reader's bound once crashed the tool, and a bad value is repeated only in
        // short however large it is.
        {R"({"controls": {"Frost": )" + std::string(100'000, '[') + std::string(100'000, ']') + "}}",
         "controls file shot.json nests arrays and objects more than 64 deep"},
        {R"({"masks": [{"vertices": )" + std::string(100'000, '[') + std::string(100'000, ']') + "}]}",
         "nests arrays and objects more than 64 deep"},
        {R"({"controls": {"Frost": [1)" +
             [] {
                 // Builds about 2 MB of array. The message is expected to repeat only the first 64
                 // characters of such a value, as in the next row, where the bracket and quote
                 // leave room for 62 of the x's.
                 std::string many;
                 for (int i = 0; i < 1'000'000; ++i) many += ",1";
                 return many;
             }() + "]}}",
         "controls[\"Frost\"]: [1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1... is not a value of Frost"},
        {R"({"controls": {"Glass Color": [")" + std::string(1'000'000, 'x') + R"("]}})",
         "controls[\"Glass Color\"]: [\"" + std::string(62, 'x') + "... is not a value"},
    };
    // The rate decides the key order in the rows: frame 4 is 1 s and frame 2 is 0.5 s, so that
    // pair runs backwards. Frame 4 followed by time 1 is the same instant twice, which is refused
    // as well.
    const vellora_render::ShotContext context{host_->controls(), 0, parseFrameRate("4")};
    for (const auto &row : rows) {
        try {
            // The text is parsed directly and no file is written; "shot.json" is just the name the
            // messages must carry.
            vellora_render::parseControlsJson(row.text, "shot.json", context);
            // Some rows run to megabytes, so only the start is printed.
            ADD_FAILURE() << "accepted: " << row.text.substr(0, 200);
        } catch (const InputError &e) {
            const std::string message = e.what();
            EXPECT_NE(message.find(row.says), std::string::npos) << row.text.substr(0, 200) << "\n -> " << message;
            EXPECT_NE(message.find("controls file shot.json"), std::string::npos) << message;
            for (const char *foreign : {"mask file", "--mask", "MASK.json"})
                EXPECT_EQ(message.find(foreign), std::string::npos) << message;
            // Holds for all rows, but matters for the huge ones: a message that echoed its input
            // would be far longer.
            EXPECT_LT(message.size(), 1000u) << message.substr(0, 1000);
        }
    }
}

// options() would create the file, so the path is set by hand to a name not written in this test's
// directory. The refusal must come from the constructor, before any frame is asked for.
TEST_F(ControlsFile, AFileThatCannotBeOpenedIsAnInputError) {
    vellora_render::CliOptions o;
    o.controlsFile = dir_.file("absent.json");
    EXPECT_THROW(vellora_render::FrameRequests(*host_, o, 0), InputError);
}

}  // namespace
