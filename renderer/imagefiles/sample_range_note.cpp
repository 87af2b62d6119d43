/*
 * Turns the flags of a SampleRange into sentences, at most one for clipping and one for rounding,
 * and prints them on stderr, one to a line.
 */
#include "renderer/imagefiles/sample_range_note.h"

#include <iostream>

namespace vellora_render {

std::vector<std::string> sampleRangeNotes(const std::string &input, const SampleRange &range, bool deep) {
    const std::string render = deep ? "16-bit" : "8-bit";
    std::vector<std::string> notes;
    if (range.aboveOne || range.belowZero) {
        // Both flags together make one note, not two: an input with samples at 1.5 and -0.2 holds
        // "values above 1.0 and below 0".
        const std::string which = range.aboveOne && range.belowZero ? "values above 1.0 and below 0"
                                  : range.aboveOne                 ? "values above 1.0"
                                                                   : "values below 0";
        notes.push_back(input + " holds " + which + "; the render is " + render + " and they are clipped to 0..1");
    }
    // Tested apart from the clipping, so one input can give both notes, the clipping first. The
    // text needs range.held filled in whenever rounded is set.
    if (range.rounded)
        notes.push_back(input + " holds " + range.held + " finer than the render's steps; the render is " + render +
                        " and they are rounded to the nearest step");
    return notes;
}

void saySampleRangeNotes(const std::string &input, const SampleRange &range, bool deep) {
    for (const std::string &note : sampleRangeNotes(input, range, deep)) std::cerr << "vellora-render: " << note << '\n';
}

}  // namespace vellora_render
