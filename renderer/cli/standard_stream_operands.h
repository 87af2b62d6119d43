// "-" as INPUT (one PNG read from the standard input) or OUTPUT (PNG written to the standard
// output; a sequence writes its frames one after another), so that the renderer can sit in a pipe.
#pragma once

#include <string>

namespace vellora_render {

constexpr char kStandardStream[] = "-";

// What a render does with the standard streams, for the checks below.
struct StreamUse {
    const std::string &input, &output, &matteFile;
    bool skipExisting;  // needs files to look at
    bool printsText;    // --about or --controls, which print on the standard output
};

// Throws UsageError for a command line whose uses of "-" cannot go together: two things on the
// standard output, --skip-existing with nothing on disk to skip, or the matte to the standard output
// (it goes to a file alone). The Windows build takes no "-".
void checkStandardStreams(const StreamUse &use);

}  // namespace vellora_render
