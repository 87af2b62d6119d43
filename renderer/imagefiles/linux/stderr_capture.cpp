/*
 * Points the standard error's descriptor at a temporary file, then back again on release or
 * destruction; a non-null held_ means the redirection is in force.
 */
#include "renderer/imagefiles/linux/stderr_capture.h"

#include <iostream>

#include <unistd.h>

namespace vellora_render {

namespace {

// A damaged file can make a decoder complain at length; the first lines say what matters.
constexpr std::size_t kMaxKept = 16384;

}  // namespace

StderrCapture::StderrCapture() {
    // Text buffered earlier must reach the real standard error, not the file.
    std::cerr.flush();
    std::fflush(stderr);
    held_ = std::tmpfile();
    if (held_ == nullptr) return;
    savedFd_ = ::dup(STDERR_FILENO);
    if (savedFd_ < 0 || ::dup2(::fileno(held_), STDERR_FILENO) < 0) {
        if (savedFd_ >= 0) ::close(savedFd_);
        savedFd_ = -1;
        std::fclose(held_);
        held_ = nullptr;
    }
}

StderrCapture::~StderrCapture() {
    const std::string text = release();
    if (!text.empty()) std::cerr << text << std::flush;
}

std::string StderrCapture::release() {
    if (held_ == nullptr) return "";
    std::fflush(stderr);
    ::dup2(savedFd_, STDERR_FILENO);
    ::close(savedFd_);
    savedFd_ = -1;
    std::string text;
    // The duplicated descriptor shares its offset with held_, so the captured writes left it at
    // their end.
    std::rewind(held_);
    char chunk[4096];
    // The limit is tested before each read: four full chunks of 4096 reach 16384 and end the loop.
    for (std::size_t n; text.size() < kMaxKept && (n = std::fread(chunk, 1, sizeof chunk, held_)) > 0;)
        text.append(chunk, n);
    std::fclose(held_);
    held_ = nullptr;
    return text;
}

}  // namespace vellora_render
