// "PF Fill Matte Suite" 2 as the headless host offers it.
#pragma once

#include "hostapi/fill_matte_suite.h"

namespace headless {

// fill on an 8-bit world, fill16 on a 16-bit one, over a rectangle clipped to the world (a null
// rectangle is the whole world; a null colour is transparent black). The wrong depth for the
// function is PF_Err_BAD_CALLBACK_PARAM. Calls are counted as "fill" and "fill16".
const PF_FillMatteSuite2 &fillMatteSuite();

}  // namespace headless
