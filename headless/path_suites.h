// The host's "PF Path Query Suite" 1 and "PF Path Data Suite" 1 over the masks of the render request
// (see layer_masks.h). Every function goes through hostCall() under its own name, so each can be
// counted and failed like any other host call.
#pragma once

#include "headless/host_call.h"
#include "headless/layer_masks.h"
#include "hostapi/path_suites.h"

namespace headless {

const PF_PathQuerySuite1 &pathQuerySuite();
const PF_PathDataSuite1 &pathDataSuite();

// The outline behind a handle when it is checked out from the masks of the call's request, else null.
const _PF_PathOutline *liveOutline(const HostCall &call, PF_PathOutlinePtr outline);

}  // namespace headless
