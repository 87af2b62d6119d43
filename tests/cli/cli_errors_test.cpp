// Bad command lines and bad files: a clear message, the right exit status, never a crash.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

#include "test_images.h"
#include "tool_process.h"

namespace {

using vellora_cli_tests::Image;
using vellora_cli_tests::runTool;
using vellora_cli_tests::TempDir;
using vellora_cli_tests::ToolResult;

// A status 2 case must also print the usage line, while a status 1 case is held to its status and
// message alone. Both differ from 0, so a run that wrongly succeeds fails either check.
constexpr int kUsage = 2, kFailure = 1;

// GoogleTest builds a new fixture object for each test, so each one gets its own dir_ and a new
// set of files from SetUp. Within one test, however, all the tool runs share the folder, and what
// one run writes the next can see.
class CliErrors : public ::testing::Test {
protected:
    // The fatal assertions here matter: when one fails, GoogleTest skips the test body, so no case
    // runs against a half-built folder.
    void SetUp() override {
        // The one good input. Cases about options or outputs use it so that the fault they name is
        // what the tool has to complain about.
        ASSERT_TRUE(vellora_cli_tests::writeImage(in(), vellora_cli_tests::patternImage(24, 16, 4, 8)));
        // Each unnamed stream is destroyed at the end of its statement, which flushes and closes
        // the file before any tool process opens it.
        std::ofstream(dir_.file("notes.png")) << "not an image\n";
        // A well-formed header with an empty size, so the refusal is about the missing pixels and
        // not about the format.
        std::ofstream(dir_.file("zero.ppm")) << "P6\n0 0\n255\n";
        // Headers alone: the size is refused, or not, before any pixel is read.
        std::ofstream(dir_.file("wide.ppm")) << "P6\n65537 1\n255\n";
        // Each side is within the limit of 65536, but 65536 x 4097 is 268500992 pixels, one row
        // over the 268435456 allowed, so this reaches the check on the total and not the one on
        // the sides.
        std::ofstream(dir_.file("many.ppm")) << "P6\n65536 4097\n255\n";
        // 65536 x 4096 is exactly 268435456, so the size must be accepted and the run must fail
        // later, on the absent pixels. The case expects the plain "cannot read" message for that
        // reason.
        std::ofstream(dir_.file("largest.ppm")) << "P6\n65536 4096\n255\n";
        // Cut off inside the array. The mask file case and the controls file case both read it.
        std::ofstream(dir_.file("broken.json")) << "{\"vertices\": [";
        // Other names for OUTPUT: a link to it before it exists, a link to a file that does.
        std::ofstream(dir_.file("existing.png")) << "an earlier render";
        // A relative target is resolved from the folder holding the link, so alias.png leads to
        // out() although nothing exists there yet. Creating such a dangling link succeeds.
        ASSERT_EQ(::symlink("out.png", dir_.file("alias.png").c_str()), 0);
        // Here the target exists, which covers the other way of finding that two names mean one
        // file.
        ASSERT_EQ(::symlink(dir_.file("existing.png").c_str(), dir_.file("existing_alias.png").c_str()), 0);
    }
    std::string in() const { return dir_.file("in.png"); }
    // SetUp never creates this file. The dangling link and the test that nothing is written both
    // depend on its absence.
    std::string out() const { return dir_.file("out.png"); }
    std::string file(const char *name) const { return dir_.file(name); }

    TempDir dir_;
};

// One run of the tool. says is a fragment to be found anywhere in the standard error, so the
// wording around it may change without breaking the case; label is there to identify the case in a
// failure.
struct Case {
    std::string label;
    std::vector<std::string> args;
    int status;
    std::string says;
};

// Runs the whole table in one folder. The case with the matte through alias.png means what it says
// only while out.png is still absent, so a new case that succeeds in writing out.png belongs in a
// test of its own.
TEST_F(CliErrors, EachBadInputGetsAMessageAndItsStatus) {
    const std::string i = in(), o = out();
    const std::vector<Case> cases = {
        // The command line itself.
        {"nothing asked", {}, kUsage, "nothing to do"},
        {"unknown option", {"--bogus", i, o}, kUsage, "unknown option --bogus"},
        {"flag with a value", {"--about=yes"}, kUsage, "takes no value"},
        {"option without its value", {i, o, "--mask"}, kUsage, "--mask needs a value"},
        {"empty value", {"--set=", i, o}, kUsage, "--set needs a value"},
        {"input without output", {i}, kUsage, "missing OUTPUT"},
        {"three operands", {i, o, o}, kUsage, "unexpected argument"},
        {"render options without a render", {"--controls", "--depth", "16"}, kUsage, "need INPUT and OUTPUT"},
        {"depth", {"--depth", "12", i, o}, kUsage, "expected 8 or 16"},
        {"quality", {"--quality", "ultra", i, o}, kUsage, "expected high or draft"},
        {"png compression", {"--png-compression", "9", i, o}, kUsage, "expected fast or small"},
        {"frames backwards", {"--frames", "5-2", i, dir_.file("f_%d.png")}, kUsage, "comes before"},
        {"frames not numbers", {"--frames", "a-b", i, dir_.file("f_%d.png")}, kUsage, "whole number"},
        {"negative frame", {"--frames", "-3", i, dir_.file("f_%d.png")}, kUsage, "whole number"},
        {"sequence without a frame number", {"--frames", "0-3", i, o}, kUsage, "no frame number"},
        {"sequence with a bad frame number", {"--frames", "0-3", i, dir_.file("f_%s.png")}, kUsage, "bad frame number"},
        {"sequence with two frame numbers", {"--frames", "0-3", i, dir_.file("%d_%d.png")}, kUsage, "more than one %"},
        {"frame number without a sequence", {i, dir_.file("f_%04d.png")}, kUsage, "give --frames"},
        {"resolution", {"--resolution", "fifth", i, o}, kUsage, "expected full, half, third, quarter"},
        {"pixel aspect", {"--pixel-aspect", "2:1", i, o}, kUsage, "--pixel-aspect 2:1"},
        {"fps zero", {"--fps", "0", i, o}, kUsage, "--fps 0"},
        {"fps with a unit", {"--fps", "29.97fps", i, o}, kUsage, "such as 24, 23.976 or 30000/1001"},
        {"fps ratio over zero", {"--fps", "24/0", i, o}, kUsage, "--fps 24/0"},
        {"frame beyond the time record at the rate", {"--fps", "30000/1001", "--frames", "2145338", i,
         dir_.file("f_%d.png")}, kUsage, "frame 2145338 at --fps 30000/1001 lies beyond the host's time record"},
        {"frames step zero", {"--frames", "1-9x0", i, dir_.file("f_%d.png")}, kUsage, "the step \"0\""},
        {"frames list with a hole", {"--frames", "1,,2", i, dir_.file("f_%d.png")}, kUsage, "an empty item"},
        {"two frame numbers of two kinds", {"--frames", "0-3", i, dir_.file("f_%d_##.png")}, kUsage,
         "more than one frame number"},
        {"footage into one file", {dir_.file("in.####.png"), o}, kUsage, "needs a frame number too"},
        {"footage not on disk", {dir_.file("in.####.png"), dir_.file("f_####.png")}, kFailure,
         "no input frames found"},
        {"controls file missing", {"--controls-file", file("none.json"), i, o}, kFailure,
         "cannot open controls file"},
        {"controls file broken", {"--controls-file", file("broken.json"), i, o}, kFailure, "is not valid JSON"},
        {"jobs zero", {"--jobs", "0", i, o}, kUsage, "--jobs 0"},
        {"jobs too many", {"--jobs", "100000", i, o}, kUsage, "from 1 to 64"},
        // Masks and controls.
        {"mask of no kind", {"--mask", "circle:1,2,3", i, o}, kUsage, "unknown kind \"circle\""},
        {"mask short of numbers", {"--mask", "rect:1,2,3", i, o}, kUsage, "4 or 5 numbers"},
        {"mask number with junk", {"--mask", "rect:1,2,3,4px", i, o}, kUsage, "\"4px\" is not a number"},
        {"mask number nan", {"--mask", "ellipse:1,2,nan,3", i, o}, kUsage, "\"nan\" is not a number"},
        {"mask of no size", {"--mask", "rect:1,2,0,3", i, o}, kUsage, "must be positive"},
        {"svg arc", {"--mask", "svg:M 0 0 A 5 5 0 0 1 9 9 Z", i, o}, kUsage, "arcs (A, a) are not supported"},
        {"svg subpaths", {"--mask", "svg:M0 0 L9 0 L9 9 Z M1 1 L2 1 L2 2 Z", i, o}, kUsage, "one subpath"},
        {"mask file missing", {"--mask", "file:" + file("none.json"), i, o}, kFailure, "cannot open mask file"},
        {"mask file broken", {"--mask", "file:" + file("broken.json"), i, o}, kFailure, "is not valid JSON"},
        {"unknown control", {"--set", "Refractoin=5", i, o}, kUsage, "no control is named \"Refractoin\""},
        {"control out of range", {"--set", "Frost=150", i, o}, kUsage, "from 0 to 100"},
        {"path beyond the masks", {"--mask", "rect:1,1,5,5", "--set", "Glass Shape Path=2", i, o}, kUsage,
         "to 1 (the masks given)"},
        {"bad colour", {"--set", "Glass Color=red", i, o}, kUsage, "R,G,B"},
        // Files.
        {"input missing", {file("absent.png"), o}, kFailure, "cannot read " + file("absent.png")},
        {"input not an image", {file("notes.png"), o}, kFailure, "cannot read " + file("notes.png")},
        {"input of 0 x 0 pixels", {file("zero.ppm"), o}, kFailure, "holds no pixels (0 x 0)"},
        {"input is a directory", {dir_.path(), o}, kFailure, "cannot read " + dir_.path() + ": Is a directory"},
        {"input is a device", {"--mask", "rect:5,5,40,30", "/dev/zero", o}, kFailure,
         "cannot read /dev/zero: not a regular file but a character device"},
        {"mask file is a device", {"--mask", "file:/dev/zero", i, o}, kFailure,
         "cannot open mask file /dev/zero: not a regular file but a character device"},
        {"mask file is a directory", {"--mask", "file:" + dir_.path(), i, o}, kFailure,
         "cannot open mask file " + dir_.path() + ": Is a directory"},
        {"input too wide", {file("wide.ppm"), o}, kFailure,
         "is too large (65537 x 1): the largest image accepted is 65536 pixels a side and 268435456 pixels in all"},
        {"input of too many pixels", {file("many.ppm"), o}, kFailure, "is too large (65536 x 4097)"},
        {"input of the largest size, its pixels missing", {file("largest.ppm"), o}, kFailure,
         "cannot read " + file("largest.ppm")},
        {"output in a missing folder", {i, file("no/such/dir/out.png")}, kFailure, "cannot write"},
        {"output format without alpha", {i, file("out.jpg")}, kUsage, "stores no alpha"},
        {"output format unknown", {i, file("out.nosuchformat")}, kFailure, "cannot write"},
        {"matte without a mask", {"--write-matte", file("m.png"), i, o}, kFailure, "no matte to write"},
        {"matte over OUTPUT", {"--mask", "rect:1,1,5,5", "--write-matte", o, i, o}, kUsage,
         "give the matte a file of its own"},
        {"matte over OUTPUT through a link", {"--mask", "rect:1,1,5,5", "--write-matte", file("alias.png"), i, o},
         kUsage, "give the matte a file of its own"},
        {"matte over an existing OUTPUT through a link",
         {"--mask", "rect:1,1,5,5", "--write-matte", file("existing_alias.png"), i, file("existing.png")}, kUsage,
         "give the matte a file of its own"},
        {"matte over a later frame",
         {"--mask", "rect:1,1,5,5", "--frames", "0-2", "--write-matte", file("f_2.png"), i, file("f_%d.png")}, kUsage,
         "names the file of frame 2"},
        {"module missing", {"--module", file("nomodule.so"), "--about"}, kFailure, "nomodule.so"},
        {"module not a module", {"--module", file("notes.png"), i, o}, kFailure, "notes.png"},
    };
    for (const Case &c : cases) {
        const ToolResult r = runTool(c.args);
        // This comes before the status check because a process killed by a signal has no exit
        // status to compare. Being fatal, it also ends the table at the first crash, whereas the
        // checks below let the remaining cases run.
        ASSERT_TRUE(r.exited) << c.label << ": died of signal " << r.signal << "\n" << r.err;
        EXPECT_EQ(r.status, c.status) << c.label << "\n" << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << c.label << ": expected \"" << c.says << "\" in:\n" << r.err;
        // The C++ runtime prints this word when an exception goes uncaught, so finding it means
        // the error escaped the tool's own handling.
        EXPECT_EQ(r.err.find("terminate"), std::string::npos) << c.label << ": " << r.err;
        if (c.status == kUsage) {
            EXPECT_NE(r.err.find("usage: vellora-render"), std::string::npos) << c.label;
        }
    }
}

// A value pasted by mistake (a file's text, a runaway number) is repeated only in short.
TEST_F(CliErrors, MessagesQuoteLongInputOnlyInShort) {
    // On Linux a single argument may not exceed 128 KiB. The digits, at 100000 bytes, fit on a
    // command line; the key of ten million bytes does not, and is passed inside a file.
    const std::string digits(100'000, '7'), key(10'000'000, 'k');
    // The file is valid JSON, so parsing succeeds and the complaint is about the unknown key. That
    // one file serves for both masks and controls.
    std::ofstream(file("key.json")) << "{\"" << key << "\": 1}";
    // The fragments are the fixed words of each message, since the quoted value itself is expected
    // to be cut.
    const std::vector<Case> cases = {
        {"control value", {"--set", "Frost=" + digits, in(), out()}, kUsage, "is not a value of Frost"},
        {"control name", {"--set", digits + "=1", in(), out()}, kUsage, "no control is named"},
        {"whole number", {"--jobs", digits, in(), out()}, kUsage, "expected a whole number"},
        {"rate", {"--fps", digits, in(), out()}, kUsage, "above 1000000 frames a second"},
        {"frame list", {"--frames", "1," + digits, in(), file("f_%d.png")}, kUsage, "is not a whole number"},
        {"mask number", {"--mask", "rect:1,2,3," + digits + "x", in(), out()}, kUsage, "is not a number"},
        {"mask kind", {"--mask", digits + ":1", in(), out()}, kUsage, "unknown kind"},
        {"option", {"--" + digits, in(), out()}, kUsage, "unknown option"},
        {"mask file key", {"--mask", "file:" + file("key.json"), in(), out()}, kFailure, "unknown key"},
        {"controls file key", {"--controls-file", file("key.json"), in(), out()}, kFailure, "unknown key"},
    };
    for (const Case &c : cases) {
        const ToolResult r = runTool(c.args);
        // Failure output is trimmed to 500 bytes, because a tool that did repeat its input would
        // otherwise flood the log with up to ten million characters.
        EXPECT_EQ(r.status, c.status) << c.label << "\n" << r.err.substr(0, 500);
        EXPECT_NE(r.err.find(c.says), std::string::npos) << c.label << ": " << r.err.substr(0, 500);
        // The shortened quotation ends by telling how many bytes were left out. Requiring that
        // ending shows the value was cut, and not merely dropped from the message.
        EXPECT_NE(r.err.find("more bytes)"), std::string::npos) << c.label << ": " << r.err.substr(0, 500);
        // The usage text and the list of controls follow some messages; the repeated input stays short.
        EXPECT_LT(r.err.size(), 3000u) << c.label << ": " << r.err.substr(0, 500);
    }
}

// libpng prints its own complaint straight to the standard error; the tool's message comes first.
TEST_F(CliErrors, ADamagedPngIsReportedByTheToolFirst) {
    std::ifstream whole(in(), std::ios::binary);
    // The extra parentheses around the first iterator are needed: without them the line would
    // declare a function named bytes instead of reading the file.
    const std::string bytes((std::istreambuf_iterator<char>(whole)), std::istreambuf_iterator<char>());
    // The first half keeps the PNG signature, so the file is still recognised as a PNG and the
    // decoder fails partway through.
    std::ofstream(file("cut.png"), std::ios::binary) << bytes.substr(0, bytes.size() / 2);
    const ToolResult r = runTool({file("cut.png"), out()});
    EXPECT_EQ(r.status, kFailure) << r.err;
    // Searching backwards from position 0 can match at the very start alone, so this is a test for
    // a prefix: nothing, not even a line from the decoder, may come before the tool's message.
    EXPECT_EQ(r.err.rfind("vellora-render: cannot read " + file("cut.png") + ": ", 0), 0u) << r.err;
    // The decoder may print nothing at all, so its complaint is checked for order if present and
    // is not required.
    const std::size_t decoder = r.err.find("libpng");
    if (decoder != std::string::npos) {
        // Being past the first line break means the tool's first line is complete before the
        // decoder's text. It also means that line must not mention libpng itself, or the search
        // would stop there.
        EXPECT_GT(decoder, r.err.find('\n')) << r.err;
    }
}

// The input is good and the output folder exists, so the out of range control is the sole reason
// for writing nothing.
TEST_F(CliErrors, NothingIsWrittenWhenTheCommandLineIsRefused) {
    const ToolResult r = runTool({"--set", "Frost=150", in(), out()});
    EXPECT_EQ(r.status, kUsage);
    Image image;
    // Reading must fail because no file is there; image is merely somewhere to put the result.
    EXPECT_FALSE(vellora_cli_tests::readImage(out(), &image));
}

// These requests need no image files, hence no fixture. Their text is looked for on the standard
// output, unlike the error messages above.
TEST(CliInformation, HelpAboutAndControlsSucceed) {
    const ToolResult help = runTool({"--help"});
    EXPECT_EQ(help.status, 0);
    for (const char *option : {"--mask", "--set", "--controls-file", "--depth", "--quality", "--frames", "--fps",
                               "--jobs", "--write-matte", "--quiet", "--module", "--about", "--controls"})
        EXPECT_NE(help.out.find(option), std::string::npos) << option;
    const ToolResult about = runTool({"--about"});
    EXPECT_EQ(about.status, 0);
    EXPECT_NE(about.out.find("Vellora"), std::string::npos) << about.out;
    // Listing controls works without INPUT and OUTPUT as long as no render option is given; adding
    // --depth to it is refused in the table above.
    const ToolResult controls = runTool({"--controls", "--module", VELLORA_MODULE_MACPATHS});
    EXPECT_EQ(controls.status, 0);
    EXPECT_NE(controls.out.find("Glass Shape Path"), std::string::npos) << controls.out;
}

}  // namespace
