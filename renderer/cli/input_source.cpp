/*
 * Passes reads on to the image readers and rewrites their InputError messages, so that a temporary
 * copy's path is shown as "standard input". Both public reads go through named(), which holds that
 * rule.
 */
#include "renderer/cli/input_source.h"

#include "renderer/cli/standard_stream_operands.h"
#include "renderer/imagefiles/input_error.h"
#include "renderer/imagefiles/standard_input.h"

namespace vellora_render {

InputSource::InputSource(const std::string &operand)
    : path_(operand == kStandardStream ? standardInputCopy() : operand),
      shown_(operand == kStandardStream ? "standard input" : operand) {}

template <typename Read>
auto InputSource::named(Read read) const -> decltype(read()) {
    // For an ordinary file the two names are equal, and errors pass through untouched.
    if (path_ == shown_) return read();
    try {
        return read();
    } catch (const InputError &e) {
        std::string message = e.what();
        // Each search resumes after the inserted text, so a replacement is never searched again.
        for (std::size_t at = message.find(path_); at != std::string::npos; at = message.find(path_, at + shown_.size()))
            message.replace(at, path_.size(), shown_);
        throw InputError(message);
    }
}

ImageShape InputSource::probe(Depth depth) const {
    return named([&] { return probeInputImage(path_, depth); });
}

std::unique_ptr<headless::World> InputSource::read(Depth depth) const {
    return named([&] { return readInputImage(path_, depth); });
}

}  // namespace vellora_render
