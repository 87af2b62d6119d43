/*
 * Checks one command line's uses of "-" against each other and throws UsageError at the first
 * clash; a plain return means they can go together.
 */
#include "renderer/cli/standard_stream_operands.h"

#include "renderer/cli/usage_error.h"

namespace vellora_render {

void checkStandardStreams(const StreamUse &use) {
    const bool out = use.output == kStandardStream;
#ifdef _WIN32
    // The Windows build's files go through its own whole-file writer, which knows no stream.
    if (use.input == kStandardStream || out || use.matteFile == kStandardStream)
        throw UsageError("- (the standard input or output) is not available in the Windows build: name a file");
#endif
    // Comes before the return below because a matte to "-" is refused whatever OUTPUT is; out only
    // picks the message.
    if (use.matteFile == kStandardStream)
        throw UsageError(out ? "--write-matte -: OUTPUT already goes to the standard output"
                             : "--write-matte -: the matte is written to a file, never the standard output: name one");
    // The remaining clashes need OUTPUT to be "-"; with a file there, printed text and
    // --skip-existing both pass.
    if (!out) return;
    if (use.printsText) throw UsageError("--about and --controls print on the standard output, where OUTPUT - goes");
    if (use.skipExisting) throw UsageError("--skip-existing needs OUTPUT files to look at, not -");
}

}  // namespace vellora_render
