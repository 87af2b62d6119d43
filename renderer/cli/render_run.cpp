#include "renderer/cli/render_run.h"

#include <chrono>
#include <future>
#include <iostream>
#include <memory>
#include <vector>

#include <unistd.h>

#include "renderer/cli/available_memory.h"
#include "headless/reduced_resolution.h"
#include "renderer/cli/error_text.h"
#include "renderer/cli/exit_codes.h"
#include "renderer/cli/finished_frames.h"
#include "renderer/cli/frame_memory.h"
#include "renderer/cli/frame_pattern.h"
#include "renderer/cli/frame_progress.h"
#include "renderer/cli/frame_stop.h"
#include "renderer/cli/frame_requests.h"
#include "renderer/cli/frame_sequence.h"
#include "renderer/cli/input_frames.h"
#include "renderer/cli/input_source.h"
#include "renderer/cli/matte_file_check.h"
#include "renderer/cli/standard_stream_operands.h"
#include "renderer/imagefiles/image_file.h"

namespace vellora_render {

namespace {

std::vector<long long> frameList(const CliOptions &options) {
    if (options.footage)
        return inputFrames(FramePattern(options.input), options.sequence ? options.frames : std::vector<long long>());
    if (options.sequence) return options.frames;
    return {0};
}

// --jobs, or fewer when that many frames would not fit in memory (said on stderr). Planned from the
// input's header, before its pixels take their share.
// The size of the frames written: the input's at the render's resolution.
ImageShape renderedShape(const CliOptions &options, ImageShape shape) {
    shape.width = headless::reducedSize(static_cast<A_long>(shape.width), options.downsample);
    shape.height = headless::reducedSize(static_cast<A_long>(shape.height), options.downsample);
    return shape;
}

int framesAtOnce(const CliOptions &options, const ImageShape &shape, std::size_t frameCount) {
    const FramePlan plan = planFrames(static_cast<int>(options.jobs), static_cast<long long>(frameCount), shape.width,
                                      shape.height, shape.deep, availableMemory(), options.footage);
    if (!plan.note.empty()) std::cerr << "vellora-render: " << plan.note << '\n';
    return plan.framesAtOnce;
}

// The input, read while the first frame's output world is made beside it (making a world costs
// about as much as decoding a file of its size); that world goes to the job.
std::unique_ptr<headless::World> readInput(const CliOptions &options, const InputSource &source,
                                           const ImageShape &shape, FrameJob &job) {
    std::future<std::shared_ptr<headless::World>> firstOutput =
        std::async(std::launch::async | std::launch::deferred, [&shape] {
            return std::make_shared<headless::World>(static_cast<A_long>(shape.width),
                                                     static_cast<A_long>(shape.height), shape.deep,
                                                     headless::PixelStart::Unset);
        });
    std::unique_ptr<headless::World> input = source.read(options.depth);
    std::shared_ptr<headless::World> spare = firstOutput.get();
    if (spare->width() == input->width() && spare->height() == input->height() && spare->deep() == input->deep())
        job.spareOutputs.push_back(std::move(spare));
    return input;
}

// Footage: each frame's file read as its render begins, every one at the depth of the first, so
// that a sequence does not change depth halfway.
void readFootage(const CliOptions &options, const ImageShape &first, FrameJob &job) {
    const FramePattern pattern(options.input);
    const Depth depth = first.deep ? Depth::Sixteen : Depth::Eight;
    job.inputFor = [pattern, depth](long long frame) { return readInputImage(pattern.fileFor(frame), depth); };
}

// A format that would change what passes through the glass untouched is refused before anything
// renders, saying why and what to write instead.
void refuseChangingFormat(const std::string &file, bool deep) {
    if (std::string why = outputFormatRefusal(file, deep); !why.empty()) throw UsageError(file + ": " + why);
}

int report(const FrameJob &job, const std::string &message) {
    if (job.progress) job.progress->breakLine();
    std::cerr << "vellora-render: " << message << '\n';
    return kExitFailure;
}

// The first frame and its matte on their way out: both files or neither. The standard output is a
// stream with nothing to take back, so there the matte goes first and the frame after it.
void writeFirstWithMatte(const std::string &file, const headless::World &output, const std::string &matteFile,
                         const headless::MatteCopy &matte, const WriteOptions &options) {
    if (file == kStandardStream) {
        writeMatteImage(matteFile, matte, options);
        writeWorldImage(file, output, options);
    } else {
        writeWorldWithMatte(file, output, matteFile, matte, options);
    }
}

// The first frame, rendered alone so that its matte is the one kept, and written with its matte.
int renderFirstWithMatte(headless::Host &host, FrameJob &job, const std::string &matteFile) {
    const auto started = std::chrono::steady_clock::now();
    const long long frame = job.frames.front();
    const headless::RenderRequest request = job.requestFor(frame);
    const std::unique_ptr<headless::World> frameInput = job.inputFor ? job.inputFor(frame) : nullptr;
    headless::World &input = frameInput ? *frameInput : *job.input;
    const auto output = headless::outputWorldFor(request, input.width(), input.height(), input.deep());
    host.setKeepMattes(true);
    const PF_Err err = renderFrame(host, request, input, *output, frame, job.progress);
    host.setKeepMattes(false);
    if (err) return report(job, "frame " + std::to_string(frame) + ": the effect returned error " + describeError(err));
    headless::MatteCopy matte;
    if (!host.lastMatte(&matte))
        return report(job,
                      "no matte to write: the effect asked the host for none (no mask chosen, or every "
                      "strength at 0)");
    const std::string file = job.outputFor(frame);
    writeFirstWithMatte(file, *output, matteFile, matte, job.writeOptions);
    if (job.progress)
        job.progress->frameDone(frame, std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count(),
                                file);
    job.frames.erase(job.frames.begin());
    return kExitSuccess;
}

// --skip-existing: the frames whose files are finished leave the job, and the count is said. False
// when none is left to render.
bool skipFinishedFrames(const CliOptions &options, const ImageShape &shape, FrameJob &job) {
    const std::size_t all = job.frames.size();
    FramesLeft left = framesLeftToRender(job.frames, job.outputFor, shape, !options.matteFile.empty(), std::cerr);
    job.frames = std::move(left.frames);
    std::cerr << "vellora-render: skipped " << left.skipped << " of " << all << (all == 1 ? " frame" : " frames")
              << " whose files exist and decode\n";
    return !job.frames.empty();
}

int renderAll(headless::Host &host, FrameJob &job, const std::string &matteFile) {
    if (!matteFile.empty()) {
        if (int status = renderFirstWithMatte(host, job, matteFile)) return status;
        if (job.frames.empty()) return kExitSuccess;
    }
    const FrameFailure failure = renderFrames(host, job);
    return failure.failed ? report(job, failure.message) : kExitSuccess;
}

}  // namespace

int runRender(headless::Host &host, const CliOptions &options) {
    FrameJob job;
    job.frames = frameList(options);
    refuseMatteOverOperands(options, job.frames);
    const FrameRequests requests(host, options, job.frames.back());
    job.requestFor = [&requests](long long frame) { return requests.at(frame); };
    const bool sequence = options.sequence || options.footage;
    job.inOrder = options.output == kStandardStream;
    if (job.inOrder) {
        job.outputFor = [](long long) { return std::string(kStandardStream); };
    } else if (sequence) {
        const FramePattern pattern(options.output);
        job.outputFor = [pattern](long long frame) { return pattern.fileFor(frame); };
    } else {
        job.outputFor = [output = options.output](long long) { return output; };
    }
    // Footage is read frame by frame as each render begins; a still INPUT (or "-") once, up front.
    std::unique_ptr<InputSource> source;
    ImageShape shape;
    if (options.footage) {
        shape = probeInputImage(FramePattern(options.input).fileFor(job.frames.front()), options.depth);
    } else {
        source = std::make_unique<InputSource>(options.input);
        shape = source->probe(options.depth);
    }
    refuseChangingFormat(job.outputFor(job.frames.front()), shape.deep);
    if (options.skipExisting && !skipFinishedFrames(options, renderedShape(options, shape), job)) return kExitSuccess;
    job.threads = framesAtOnce(options, shape, job.frames.size());
    std::unique_ptr<headless::World> input;
    if (options.footage) {
        readFootage(options, shape, job);
    } else {
        input = readInput(options, *source, shape, job);
        job.input = input.get();
    }
    job.writeOptions.png = options.pngCompression;
    job.writeOptions.keepTransparentColour = shape.associatedAlpha;
    const bool terminal = isatty(STDERR_FILENO) == 1;
    FrameProgress progress(std::cerr, progressStyle(options.quiet, sequence, job.frames.size(), terminal),
                           job.frames.size(), terminal);
    job.progress = &progress;
    const int status = renderAll(host, job, options.matteFile);
    progress.finish();
    return status;
}

}  // namespace vellora_render
