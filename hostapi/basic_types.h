// The host's scalar types. Widths are fixed on every platform the effect ships for: A_long is 32
// bits on Windows x64 (LLP64) and on macOS (LP64) alike, so it is never `long`.
#pragma once

#include <cstdint>

typedef int32_t A_long;
typedef uint32_t A_u_long;
typedef int16_t A_short;
typedef uint16_t A_u_short;
typedef char A_char;
typedef unsigned char A_u_char;
typedef double PF_FpLong;
typedef float PF_FpShort;
typedef A_long PF_Fixed;  // 16.16 fixed point
typedef A_long PF_Err;

// The host's boolean follows the platform: signed on Windows, unsigned on macOS. Only 0 and 1 pass.
#if defined(_WIN32)
typedef signed char A_Boolean;
#else
typedef unsigned char A_Boolean;
#endif
typedef A_Boolean PF_Boolean;

typedef void **PF_Handle;

struct PF_Rect {
    A_long left, top, right, bottom;
};

struct PF_Point {
    A_long h, v;
};

struct PF_RationalScale {
    A_long num;
    A_u_long den;
};

// An opaque function the host's tables hold but the effect never calls; declared so that every
// table keeps the host's slot positions.
typedef void (*PF_UnusedCallback)(void);
