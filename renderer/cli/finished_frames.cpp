/*
 * Splits a frame list into the frames still to render and a count of those to skip, by decoding
 * the file each frame would be written to. An absent file is listed for rendering without a note;
 * one that is unreadable or of another size is listed with one.
 */
#include "renderer/cli/finished_frames.h"

#include <memory>

#include <sys/stat.h>

#include "renderer/imagefiles/input_error.h"

namespace vellora_render {

namespace {

bool exists(const std::string &path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

// The whole file is decoded: a header alone would pass a file cut short by a crash or a full disk.
bool finished(const std::string &file, const ImageShape &shape, std::ostream &notes) {
    if (!exists(file)) return false;
    try {
        const std::unique_ptr<headless::World> image = readInputImage(file, Depth::Automatic);
        if (image->width() == shape.width && image->height() == shape.height) return true;
        notes << "vellora-render: " << file << " is " << image->width() << " x " << image->height() << ", not "
              << shape.width << " x " << shape.height << ": rendering it again\n";
    } catch (const InputError &e) {
        notes << "vellora-render: " << e.what() << ": rendering it again\n";
    }
    // Reached after a size mismatch or an InputError; an exception of another type passes on to
    // the caller.
    return false;
}

}  // namespace

FramesLeft framesLeftToRender(const std::vector<long long> &frames, const std::function<std::string(long long)> &fileFor,
                              const ImageShape &shape, bool keepFirst, std::ostream &notes) {
    FramesLeft left;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        // keepFirst is tested before finished, so that file is neither decoded nor noted. i is the
        // place in the list, not the frame number.
        if ((keepFirst && i == 0) || !finished(fileFor(frames[i]), shape, notes))
            left.frames.push_back(frames[i]);
        else
            ++left.skipped;
    }
    return left;
}

}  // namespace vellora_render
