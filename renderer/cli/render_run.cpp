#include "renderer/cli/render_run.h"

#include <iostream>
#include <future>
#include <memory>
#include <vector>

#include <unistd.h>

#include "headless/layer_masks.h"
#include "renderer/cli/available_memory.h"
#include "renderer/cli/control_settings.h"
#include "renderer/cli/exit_codes.h"
#include "renderer/cli/finished_frames.h"
#include "renderer/cli/frame_memory.h"
#include "renderer/cli/frame_pattern.h"
#include "renderer/cli/frame_sequence.h"
#include "renderer/cli/input_source.h"
#include "renderer/cli/standard_stream_operands.h"
#include "renderer/imagefiles/image_file.h"
#include "renderer/cli/masks/mask_argument.h"

namespace vellora_render {

namespace {

std::shared_ptr<const headless::LayerMasks> layerMasks(const std::vector<std::string> &specs) {
    std::vector<headless::LayerMask> masks;
    for (const std::string &spec : specs) masks.push_back(headless::LayerMask{parseMaskSpec(spec), {}});
    return std::make_shared<const headless::LayerMasks>(std::move(masks));
}

headless::RenderRequest baseRequest(const headless::Host &host, const CliOptions &options) {
    headless::RenderRequest request;
    request.quality = options.quality;
    request.time_scale = static_cast<A_u_long>(options.fps);
    request.time_step = 1;
    request.local_time_step = 1;
    request.total_time = static_cast<A_long>(options.sequence ? options.frames.last + 1 : 1);
    if (!options.masks.empty()) request.masks = layerMasks(options.masks);
    const std::vector<PF_ParamDef> controls = host.controls();
    for (const std::string &setting : options.settings)
        applyControlSetting(setting, controls, static_cast<long>(options.masks.size()), request.overrides);
    return request;
}

std::vector<long long> frameList(const CliOptions &options) {
    std::vector<long long> frames;
    if (!options.sequence) return {0};
    for (long long f = options.frames.first; f <= options.frames.last; ++f) frames.push_back(f);
    return frames;
}

// --jobs, or fewer when that many frames would not fit in memory (said on stderr). Planned from the
// input's header, before its pixels take their share.
int framesAtOnce(const CliOptions &options, const ImageShape &shape, std::size_t frameCount) {
    const FramePlan plan = planFrames(static_cast<int>(options.jobs), static_cast<long long>(frameCount), shape.width,
                                      shape.height, shape.deep, availableMemory());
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

int report(const FrameFailure &failure) {
    std::cerr << "vellora-render: " << failure.message << '\n';
    return kExitFailure;
}

// The matte of the first frame: that frame renders alone so that its matte is the one kept.
int renderFirstWithMatte(headless::Host &host, FrameJob &job, const std::string &matteFile) {
    FrameJob first = job;
    first.frames.assign(1, job.frames.front());
    first.showProgress = false;
    host.setKeepMattes(true);
    const FrameFailure failure = renderFrames(host, first);
    host.setKeepMattes(false);
    if (failure.failed) return report(failure);
    headless::MatteCopy matte;
    if (!host.lastMatte(&matte)) {
        std::cerr << "vellora-render: no matte to write: the effect asked the host for none (no mask chosen, or "
                     "every strength at 0)\n";
        return kExitFailure;
    }
    writeMatteImage(matteFile, matte, job.writeOptions);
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

}  // namespace

int runRender(headless::Host &host, const CliOptions &options) {
    const headless::RenderRequest request = baseRequest(host, options);
    const InputSource source(options.input);
    const ImageShape shape = source.probe(options.depth);
    FrameJob job;
    job.request = &request;
    job.frames = frameList(options);
    job.inOrder = options.output == kStandardStream;
    if (job.inOrder) {
        job.outputFor = [](long long) { return std::string(kStandardStream); };
    } else if (options.sequence) {
        const FramePattern pattern(options.output);
        job.outputFor = [pattern](long long frame) { return pattern.fileFor(frame); };
    } else {
        const std::string output = options.output;
        job.outputFor = [output](long long) { return output; };
    }
    if (options.skipExisting && !skipFinishedFrames(options, shape, job)) return kExitSuccess;
    job.threads = framesAtOnce(options, shape, job.frames.size());
    const std::unique_ptr<headless::World> input = readInput(options, source, shape, job);
    job.input = input.get();
    job.writeOptions.png = options.pngCompression;
    job.showProgress = options.sequence && job.frames.size() > 1 && isatty(STDERR_FILENO) == 1;

    if (!options.matteFile.empty()) {
        if (int status = renderFirstWithMatte(host, job, options.matteFile)) return status;
        if (job.frames.empty()) return kExitSuccess;
    }
    const FrameFailure failure = renderFrames(host, job);
    return failure.failed ? report(failure) : kExitSuccess;
}

}  // namespace vellora_render
