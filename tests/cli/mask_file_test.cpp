/*
 * Feeds mask descriptions through the parser, from JSON text and from files on disk, and checks
 * the outline that comes out or the error that is thrown. A parsed mask is not compared directly:
 * the tests ask it for its outline at a frame and a frame rate, which together give the time in
 * seconds, and look at the vertices. Refused text must raise an InputError whose message holds
 * both the reason and the name the caller passed in.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "tool_process.h"
#include "renderer/imagefiles/input_error.h"
#include "renderer/cli/masks/mask_file.h"

namespace {

using vellora_render::InputError;
using vellora_render::parseMaskJson;

TEST(MaskFile, ReadsAStillMaskWithHandles) {
    const headless::AnimatedMask mask = parseMaskJson(R"({"closed": false, "vertices": [
        {"x": 10, "y": 20, "out": [5, -1]}, {"x": 30.5, "y": 40, "in": [-2, 3]}, {"x": 0, "y": 1e2}]})",
                                                      "test");
    // Frame 48 at 24 frames a second is 2 s, yet a mask without keyframes still gives the outline
    // as written.
    const headless::MaskOutline o = mask.outlineAt(48, 24);
    EXPECT_TRUE(o.open);
    // Fatal, unlike the checks around it, because the lines below index into the vertices.
    ASSERT_EQ(o.vertices.size(), 3u);
    EXPECT_EQ(o.vertices[0].tan_out_x, 5.0);
    EXPECT_EQ(o.vertices[0].tan_out_y, -1.0);
    // This vertex has no "in", and a handle left out reads as zero.
    EXPECT_EQ(o.vertices[0].tan_in_x, 0.0);
    EXPECT_EQ(o.vertices[1].x, 30.5);
    EXPECT_EQ(o.vertices[1].tan_in_y, 3.0);
    EXPECT_EQ(o.vertices[2].y, 100.0);
}

TEST(MaskFile, KeyframesMoveTheVerticesOverTime) {
    // Keys out of order in the file are still ordered by time.
    const headless::AnimatedMask mask = parseMaskJson(R"({"keyframes": [
        {"time": 2, "vertices": [{"x": 40, "y": 0}, {"x": 60, "y": 0}, {"x": 60, "y": 20}]},
        {"time": 0, "vertices": [{"x": 0, "y": 0}, {"x": 20, "y": 0}, {"x": 20, "y": 20}]}]})",
                                                      "test");
    // Without a "closed" key the outline is closed.
    EXPECT_FALSE(mask.open());
    EXPECT_EQ(mask.keyframeCount(), 2u);
    // The key for time 0 stands second in the file; had file order counted, x would start at 40.
    EXPECT_EQ(mask.outlineAt(0, 24).vertices[0].x, 0.0);
    // Between 0 at 0 s and 40 at 2 s, the time of 1 s gives 20.
    EXPECT_EQ(mask.outlineAt(24, 24).vertices[0].x, 20.0);  // one second: halfway
    EXPECT_EQ(mask.outlineAt(48, 24).vertices[1].x, 60.0);
    EXPECT_EQ(mask.outlineAt(96, 24).vertices[1].x, 60.0);  // held after the last key
}

// Each row pairs a text with a part of the message it must cause, so the rest of the wording may
// change without breaking the test.
TEST(MaskFile, RefusesFilesThatHoldNoMaskSayingWhy) {
    // The shortest vertex list that is accepted. Rows built with it can fail only for the fault
    // they are meant to show, not for too few vertices.
    const std::string two = R"([{"x": 0, "y": 0}, {"x": 1, "y": 1}])";
    const struct {
        // A std::string rather than a C string because the last row carries a NUL byte, which
        // would cut it short. That byte is at offset 50: 13 characters of opening, 36 of vertex
        // list and the closing brace come before it.
        std::string json;
        const char *says;
    } rows[] = {
        {"{", "not valid JSON"},
        {"[]", "must be a JSON object"},
        {"{}", "either \"vertices\" or \"keyframes\""},
        {R"({"vertices": )" + two + R"(, "keyframes": []})", "either"},
        {R"({"vertices": )" + two + R"(, "colour": 1})", "unknown key \"colour\""},
        {R"({"closed": 1, "vertices": )" + two + "}", "\"closed\" must be true or false"},
        {R"({"vertices": [{"x": 0, "y": 0}]})", "at least two vertices"},
        {R"({"vertices": [{"x": 0}, {"x": 1, "y": 1}]})", "needs \"x\" and \"y\""},
        {R"({"vertices": [{"x": "0", "y": 0}, {"x": 1, "y": 1}]})", "vertices[0].x must be a number"},
        {R"({"vertices": [{"x": 0, "y": 0, "in": [1]}, {"x": 1, "y": 1}]})", "pair of numbers"},
        {R"({"vertices": [{"x": 0, "y": 0, "out": [1, null]}, {"x": 1, "y": 1}]})", "must be a number"},
        {R"({"vertices": [{"x": 0, "y": 0, "z": 1}, {"x": 1, "y": 1}]})", "unknown key \"z\""},
        // Read as records, then taken back part-way when they turn out to be no vertex.
        {R"({"vertices": [{"x": 0, "y": 0, "in": [[1], 2]}, {"x": 1, "y": 1}]})", "vertices[0].in[0] must be a number"},
        {R"({"vertices": [{"x": 0, "y": 0}, {"x": {"v": 1}, "y": 1}]})", "vertices[1].x must be a number"},
        {R"({"vertices": [{"x": 0, "y": 0}, {"x": 1, "y": 1, "a": 1, "b": 1, "c": 1, "d": 1, "e": 1, "f": 1, "g": 1}]})",
         "unknown key \"a\" in vertices[1]"},
        {R"({"keyframes": [{"time": 0, "vertices": [{"x": 0, "y": 0}, {"x": 1, "y": 1}]},
            {"time": 1, "vertices": [{"x": 0, "y": 0}, {"x": 1, "y": 1e400}]}]})", "not valid JSON"},
        {R"({"vertices": [{"x": 1e999, "y": 0}, {"x": 1, "y": 1}]})", "not valid JSON"},
        {R"({"keyframes": []})", "non-empty array"},
        {R"({"keyframes": [{"time": 0}]})", "needs \"time\" and \"vertices\""},
        {R"({"keyframes": [{"time": 0, "vertices": )" + two + R"(}, {"time": 0, "vertices": )" + two + "}]}",
         "repeats the time"},
        {R"({"keyframes": [{"time": 0, "vertices": )" + two + R"(}, {"time": 1, "vertices": [{"x": 0, "y": 0},
            {"x": 1, "y": 1}, {"x": 2, "y": 2}]}]})",
         "another number of vertices"},
        // Stricter than the JSON parser alone: no key twice in an object, at any depth, and no NUL byte.
        {R"({"vertices": )" + two + R"(, "vertices": )" + two + "}", "the key \"vertices\" appears twice"},
        {R"({"vertices": [{"x": 0, "y": 0, "x": 5}, {"x": 1, "y": 1}]})", "the key \"x\" appears twice"},
        {std::string(R"({"vertices": )") + two + std::string("}\0{\"colour\": 1}", 15), "NUL byte at offset 50"},
    };
    for (const auto &row : rows) {
        try {
            parseMaskJson(row.json, "m.json");
            // Reached only if the parser returned. It records the failure without leaving the
            // test, so the remaining rows still run.
            ADD_FAILURE() << "accepted: " << row.json;
        } catch (const InputError &e) {
            const std::string message = e.what();
            EXPECT_NE(message.find(row.says), std::string::npos) << row.json << " -> " << message;
            // The parser gets only text, so the name in the message has to come from its second
            // argument.
            EXPECT_NE(message.find("m.json"), std::string::npos) << "the file is not named: " << message;
        }
    }
}

TEST(MaskFile, MissingFilesAndTheExamplesOnDisk) {
    // A file that is not there raises the same type as one with bad contents, so a caller can
    // handle both in one place.
    EXPECT_THROW(vellora_render::readMaskFile("/nonexistent/mask.json"), InputError);
    for (const char *name : {"rounded_rect.json", "triangle.json", "drifting_lens.json"}) {
        const headless::AnimatedMask mask =
            vellora_render::readMaskFile(std::string(VELLORA_SOURCE_DIR) + "/examples/masks/" + name);
        // Frame 0 is the start of the time line for still and moving masks alike. Three vertices
        // is one more than the parser itself demands.
        EXPECT_GE(mask.outlineAt(0, 24).vertices.size(), 3u) << name;
    }
}

}  // namespace
