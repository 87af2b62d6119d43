// The loops of the mask-field build. The Windows code paths spread them over the cores through the
// parallel loop; the macOS code paths build the field on the render thread alone, asking the host
// between bands of rows when it can stop the render. Either way every step runs once, and each
// writes only its own data.
#pragma once

#include "effect/parallel/parallel_for.h"

VELLORA_NAMESPACE_BEGIN

constexpr long kFieldRowGrain = 32768;

// body(y) for every row; rows write only their own data.
template <typename Body>
void forEachFieldRow(long rows, long columns, const Body &body) {
    if constexpr (kWindowsPaths) {
        velloraParallelFor(0, rows, columns, kFieldRowGrain, body);
    } else if (VelloraInterrupt *interrupt = velloraRenderInterrupt()) {
        velloraRunWatched(0, rows, body, *interrupt, velloraCheckBand(columns));
    } else {
        for (long y = 0; y < rows; ++y) body(y);
    }
}

// Two steps of the build that write disjoint parts of the field and read only what neither writes:
// side by side on two tasks in the Windows code paths (when the field is big enough for the loop to
// spread them), one after the other in the macOS code paths. cost: the work of each, in pixels.
template <typename First, typename Second>
void forBothFieldSteps(long cost, const First &first, const Second &second) {
    if constexpr (kWindowsPaths) {
        velloraParallelFor(0, 2, cost, kFieldRowGrain, [&](long step) {
            if (step == 0)
                first();
            else
                second();
        });
    } else {
        first();
        second();
    }
}

VELLORA_NAMESPACE_END
