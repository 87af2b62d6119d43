// AEGP_SuiteHandler: holds the suites one render needs. Each suite is acquired through the basic
// suite the first time it is asked for and every suite it acquired is released when the handler is
// destroyed, so a handler on the render call's stack gives everything back however the call ends.
//
// A null basic suite, or a suite the host cannot supply, throws the integer
// PF_Err_INTERNAL_STRUCT_DAMAGED (512), which the entry point returns as the command's result.
#pragma once

#include "hostapi/basic_suite.h"
#include "hostapi/fill_matte_suite.h"
#include "hostapi/path_suites.h"

class AEGP_SuiteHandler {
public:
    explicit AEGP_SuiteHandler(const SPBasicSuite *basic);
    ~AEGP_SuiteHandler();
    AEGP_SuiteHandler(const AEGP_SuiteHandler &) = delete;
    AEGP_SuiteHandler &operator=(const AEGP_SuiteHandler &) = delete;

    const PF_PathQuerySuite1 *PathQuerySuite1() const;
    const PF_PathDataSuite1 *PathDataSuite1() const;
    const PF_FillMatteSuite2 *FillMatteSuite2() const;

private:
    struct Slot {
        const char *name;
        A_long version;
        const void *suite;
    };
    enum { kPathQuery, kPathData, kFillMatte, kSlotCount };

    const void *load(int which) const;

    const SPBasicSuite *basic_;
    mutable Slot slots_[kSlotCount];
};
