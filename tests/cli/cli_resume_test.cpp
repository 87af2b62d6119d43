// --skip-existing: a stopped sequence resumed. Finished frames are left untouched (the same file,
// never written again); missing, cut short or foreign files are rendered again, as a full render
// draws them.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "test_images.h"
#include "tool_process.h"

namespace {

using vellora_cli_tests::runTool;
using vellora_cli_tests::TempDir;
using vellora_cli_tests::ToolResult;

const std::string kDemo = std::string(VELLORA_SOURCE_DIR) + "/examples/demo.png";
const std::string kLens = std::string("file:") + VELLORA_SOURCE_DIR + "/examples/masks/drifting_lens.json";

std::string bytesOf(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The decoded samples (a file compressed in pieces or in one holds the same pixels in other bytes).
std::vector<unsigned> pixelsOf(const std::string &path) {
    vellora_cli_tests::Image image;
    EXPECT_TRUE(vellora_cli_tests::readImage(path, &image)) << path;
    return image.samples;
}

// The file's identity on disk: a file written again is a new file renamed over the old one.
ino_t inodeOf(const std::string &path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

ToolResult renderLens(const std::string &frames, const std::string &pattern, std::vector<std::string> extra = {}) {
    std::vector<std::string> args = {"--mask", kLens, "--frames", frames, "--jobs", "2"};
    args.insert(args.end(), extra.begin(), extra.end());
    args.push_back(kDemo);
    args.push_back(pattern);
    return runTool(args);
}

std::string frameFile(const TempDir &dir, int frame) {
    char name[32];
    std::snprintf(name, sizeof name, "f_%04d.png", frame);
    return dir.file(name);
}

TEST(CliResume, RendersOnlyWhatIsMissingOrBroken) {
    TempDir reference, resumed;
    ASSERT_EQ(renderLens("0-5", reference.file("f_%04d.png")).status, 0);
    ASSERT_EQ(renderLens("0-5", resumed.file("f_%04d.png")).status, 0);

    // As a stopped or damaged run leaves them: 2 missing, 4 cut short, 5 another picture.
    std::remove(frameFile(resumed, 2).c_str());
    const std::string four = bytesOf(frameFile(resumed, 4));
    std::ofstream(frameFile(resumed, 4), std::ios::binary | std::ios::trunc) << four.substr(0, four.size() / 2);
    ASSERT_TRUE(vellora_cli_tests::writeImage(frameFile(resumed, 5), vellora_cli_tests::patternImage(16, 16, 4, 8)));
    const int kept[] = {0, 1, 3};
    std::vector<ino_t> keptInodes;
    for (int f : kept) keptInodes.push_back(inodeOf(frameFile(resumed, f)));

    const ToolResult r = renderLens("0-5", resumed.file("f_%04d.png"), {"--skip-existing"});
    ASSERT_TRUE(r.exited && r.status == 0) << r.err;
    EXPECT_NE(r.err.find("skipped 3 of 6 frames"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("f_0004.png"), std::string::npos) << "the cut file is not named: " << r.err;
    EXPECT_NE(r.err.find("f_0005.png is 16 x 16"), std::string::npos) << r.err;
    for (std::size_t i = 0; i < keptInodes.size(); ++i)
        EXPECT_EQ(inodeOf(frameFile(resumed, kept[i])), keptInodes[i]) << "frame " << kept[i] << " was written again";
    for (int f = 0; f <= 5; ++f)
        EXPECT_EQ(pixelsOf(frameFile(resumed, f)), pixelsOf(frameFile(reference, f))) << "frame " << f;

    // Everything there: nothing to do, and still success.
    const ToolResult again = renderLens("0-5", resumed.file("f_%04d.png"), {"--skip-existing"});
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_NE(again.err.find("skipped 6 of 6 frames"), std::string::npos) << again.err;
}

TEST(CliResume, OneFrameAndTheMatte) {
    TempDir dir;
    const std::vector<std::string> still = {"--skip-existing", "--mask", "ellipse:320,200,200,120", kDemo,
                                            dir.file("out.png")};
    ToolResult r = runTool(still);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("skipped 0 of 1 frame "), std::string::npos) << r.err;
    const ino_t written = inodeOf(dir.file("out.png"));
    r = runTool(still);
    EXPECT_NE(r.err.find("skipped 1 of 1 frame "), std::string::npos) << r.err;
    EXPECT_EQ(inodeOf(dir.file("out.png")), written);

    // The matte is the first frame's, so that frame renders even when its file is there.
    ASSERT_EQ(renderLens("0-2", dir.file("m_%d.png")).status, 0);
    r = renderLens("0-2", dir.file("m_%d.png"), {"--skip-existing", "--write-matte", dir.file("matte.png")});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("skipped 2 of 3 frames"), std::string::npos) << r.err;
    EXPECT_FALSE(bytesOf(dir.file("matte.png")).empty());
}

}  // namespace
