// "PF Path Query Suite" 1 and "PF Path Data Suite" 1: checking a mask outline out of the host and
// reading its vertices. The effect calls the query suite's slots 2 and 3 and the data suite's
// first three; the other slots keep the host's tables whole.
#pragma once

#include "hostapi/effect_api.h"

#define kPFPathQuerySuite "PF Path Query Suite"
#define kPFPathQuerySuiteVersion1 1
#define kPFPathDataSuite "PF Path Data Suite"
#define kPFPathDataSuiteVersion1 1

struct _PF_PathOutline;
typedef _PF_PathOutline *PF_PathOutlinePtr;

// A vertex and the offsets from it to its incoming and outgoing Bezier handles, in layer pixels.
struct PF_PathVertex {
    PF_FpLong x, y;
    PF_FpLong tan_in_x, tan_in_y;
    PF_FpLong tan_out_x, tan_out_y;
};

struct PF_PathQuerySuite1 {
    // How many masks the effect's layer has, and the id of the one at an index (0-based).
    PF_Err (*PF_NumPaths)(PF_ProgPtr effect_ref, A_long *num_pathsPL);
    PF_Err (*PF_PathInfo)(PF_ProgPtr effect_ref, A_long indexL, PF_PathID *unique_idP);
    PF_Err (*PF_CheckoutPath)(PF_ProgPtr effect_ref, PF_PathID unique_id, A_long what_time,
                              A_long time_step, A_u_long time_scale, PF_PathOutlinePtr *pathP);
    PF_Err (*PF_CheckinPath)(PF_ProgPtr effect_ref, PF_PathID unique_id, PF_Boolean changedB,
                             PF_PathOutlinePtr pathP);
};

enum { PF_PATH_DATA_SUITE1_UNUSED_SLOTS = 8 };

struct PF_PathDataSuite1 {
    PF_Err (*PF_PathIsOpen)(PF_ProgPtr effect_ref, PF_PathOutlinePtr pathP, PF_Boolean *openPB);
    PF_Err (*PF_PathNumSegments)(PF_ProgPtr effect_ref, PF_PathOutlinePtr pathP,
                                 A_long *num_segmentsPL);
    PF_Err (*PF_PathVertexInfo)(PF_ProgPtr effect_ref, PF_PathOutlinePtr pathP, A_long which_pointL,
                                PF_PathVertex *vertexP);
    PF_UnusedCallback later_slots[PF_PATH_DATA_SUITE1_UNUSED_SLOTS];
};
