#include "renderer/imagefiles/linux/standard_output.h"

#include <cerrno>
#include <cstring>
#include <mutex>
#include <vector>

#include <unistd.h>

#include "renderer/imagefiles/input_error.h"
#include "renderer/imagefiles/png/png_encode.h"

namespace vellora_render {

namespace {

void writeAll(const void *data, std::size_t size) {
    const char *bytes = static_cast<const char *>(data);
    while (size > 0) {
        const ssize_t wrote = ::write(STDOUT_FILENO, bytes, size);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0)
            throw InputError(std::string("cannot write standard output: ") +
                             (wrote < 0 ? std::strerror(errno) : "nothing was written"));
        bytes += wrote;
        size -= static_cast<std::size_t>(wrote);
    }
}

}  // namespace

void writePngToStandardOutput(const EncodeSpec &spec, const RowFill &rows, const WriteOptions &options) {
    // Encoded whole before a byte goes out: the encoder hands its file over as it deflates, and a
    // frame that fails halfway (out of memory) must leave nothing in the stream, which cannot be
    // taken back.
    std::vector<unsigned char> file;
    encodePng(spec, rows, options.png, options.spread, [&file](const void *data, std::size_t size) {
        const unsigned char *bytes = static_cast<const unsigned char *>(data);
        file.insert(file.end(), bytes, bytes + size);
    });
    // One file at a time, so that two writers never interleave their bytes.
    static std::mutex stream;
    std::lock_guard<std::mutex> lock(stream);
    writeAll(file.data(), file.size());
}

}  // namespace vellora_render
