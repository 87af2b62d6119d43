// The row loop of the mask-field build. The Windows code paths spread the rows over the cores
// through the parallel loop; the macOS code paths build the field on the render thread alone, row
// after row. Either way body(y) runs once for every row, and rows write only their own data.
#pragma once

#include "parallel/parallel_for.h"

VELLORA_NAMESPACE_BEGIN

constexpr long kFieldRowGrain = 32768;

template <typename Body>
void forEachFieldRow(long rows, long columns, const Body &body) {
#if VELLORA_WINDOWS_PATHS
    velloraParallelFor(0, rows, columns, kFieldRowGrain, body);
#else
    (void)columns;
    for (long y = 0; y < rows; ++y) body(y);
#endif
}

VELLORA_NAMESPACE_END
