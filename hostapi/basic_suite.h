// The host's basic suite: the one table through which every other suite is acquired by name and
// version and released again. The effect calls only the first two slots.
#pragma once

#include "hostapi/basic_types.h"

typedef A_long SPErr;
enum { kSPNoError = 0, kSPSuiteNotFoundError = 0x53214664 /* 'S!Fd' */ };

struct SPBasicSuite {
    SPErr (*AcquireSuite)(const char *name, A_long version, const void **suite);
    SPErr (*ReleaseSuite)(const char *name, A_long version);
    PF_UnusedCallback IsEqual;
    PF_UnusedCallback AllocateBlock;
    PF_UnusedCallback FreeBlock;
    PF_UnusedCallback ReallocateBlock;
    PF_UnusedCallback Undefined;
};
