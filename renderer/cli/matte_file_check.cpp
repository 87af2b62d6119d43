/*
 * Compares the matte's path with the files the render reads and then with those it writes, and
 * throws at the first match. Without footage or a sequence an operand is one file and is compared
 * directly; otherwise it is a frame pattern, and the search is for a frame number whose file is
 * the same. Standard streams have no file to collide with and are skipped.
 */
#include "renderer/cli/matte_file_check.h"

#include <algorithm>
#include <string>

#include "renderer/cli/frame_pattern.h"
#include "renderer/cli/same_file.h"
#include "renderer/cli/standard_stream_operands.h"
#include "renderer/cli/usage_error.h"

namespace vellora_render {

namespace {

[[noreturn]] void refuse(const std::string &matte, const std::string &what) {
    throw UsageError("--write-matte " + matte + " names " + what + ": give the matte a file of its own");
}

void refuseOverInput(const CliOptions &options) {
    if (options.input == kStandardStream) return;
    if (!options.footage) {
        if (namesSameFile(options.matteFile, options.input)) refuse(options.matteFile, "INPUT " + options.input);
        return;
    }
    // Every frame of the footage is the user's, also those this render does not read.
    const FramePattern pattern(options.input);
    // The predicate accepts any frame number, unlike the one for the output.
    if (auto frame = frameOfSameFile(options.matteFile, pattern, [](long long) { return true; }))
        refuse(options.matteFile, "input frame " + std::to_string(*frame) + " (" + pattern.fileFor(*frame) + ")");
}

void refuseOverOutput(const CliOptions &options, const std::vector<long long> &frames) {
    if (options.output == kStandardStream) return;
    if (!options.sequence && !options.footage) {
        if (namesSameFile(options.matteFile, options.output)) refuse(options.matteFile, "OUTPUT " + options.output);
        return;
    }
    const FramePattern pattern(options.output);
    // binary_search needs frames in ascending order. With frames 0, 1 and 2, the output file of
    // frame 1 is refused, while that of frame 7 is not, as this render does not write it.
    const auto rendered = [&frames](long long frame) { return std::binary_search(frames.begin(), frames.end(), frame); };
    if (auto frame = frameOfSameFile(options.matteFile, pattern, rendered))
        refuse(options.matteFile, "the file of frame " + std::to_string(*frame) + " (" + pattern.fileFor(*frame) + ")");
}

}  // namespace

void refuseMatteOverOperands(const CliOptions &options, const std::vector<long long> &frames) {
    // An empty name means that no matte is to be written.
    if (options.matteFile.empty()) return;
    refuseOverInput(options);
    refuseOverOutput(options, frames);
}

}  // namespace vellora_render
