// The effect API as Vellora sees it: commands, error codes, pixels, worlds and parameters, then
// (included at the end) the callback tables and the records the host passes to EffectMain.
//
// These are our own declarations, using the host's names so that the same effect sources also
// compile against the host's own headers (VELLORA_AE_SDK_DIR). Every record the host passes and
// every table it hands out whole is declared complete, in the host's member order and types, so
// that the module reads and calls what the host put there; hostapi/layout_table.cpp pins every size
// and offset.
#pragma once

#include "hostapi/basic_types.h"

// Error codes. Codes from the host pass through the effect unchanged.
enum {
    PF_Err_NONE = 0,
    PF_Err_OUT_OF_MEMORY = 4,
    PF_Err_INTERNAL_STRUCT_DAMAGED = 512,
    PF_Err_INVALID_INDEX = 513,
    PF_Err_UNRECOGNIZED_PARAM_TYPE = 514,
    PF_Err_INVALID_CALLBACK = 515,
    PF_Err_BAD_CALLBACK_PARAM = 516,
    PF_Interrupt_CANCEL = 517,
};

typedef A_long PF_Cmd;
enum {
    PF_Cmd_ABOUT = 0,
    PF_Cmd_GLOBAL_SETUP = 1,
    PF_Cmd_UNUSED_0 = 2,
    PF_Cmd_GLOBAL_SETDOWN = 3,
    PF_Cmd_PARAMS_SETUP = 4,
    PF_Cmd_SEQUENCE_SETUP = 5,
    PF_Cmd_SEQUENCE_RESETUP = 6,
    PF_Cmd_SEQUENCE_FLATTEN = 7,
    PF_Cmd_SEQUENCE_SETDOWN = 8,
    PF_Cmd_DO_DIALOG = 9,
    PF_Cmd_FRAME_SETUP = 10,
    PF_Cmd_RENDER = 11,
    PF_Cmd_FRAME_SETDOWN = 12,
};

enum {
    PF_OutFlag_DEEP_COLOR_AWARE = 0x02000000,
    PF_OutFlag2_SUPPORTS_THREADED_RENDERING = 0x08000000,
};

enum {
    PF_Stage_DEVELOP = 0,
    PF_Stage_ALPHA = 1,
    PF_Stage_BETA = 2,
    PF_Stage_RELEASE = 3,
};

typedef A_long PF_Quality;
enum {
    PF_Quality_LO = 0,  // draft
    PF_Quality_HI = 1,
};

// ---- pixels and worlds ----

struct PF_Pixel {
    A_u_char alpha, red, green, blue;
};
typedef PF_Pixel PF_Pixel8;

struct PF_Pixel16 {
    A_u_short alpha, red, green, blue;
};

enum { PF_MAX_CHAN8 = 255, PF_MAX_CHAN16 = 32768 };

typedef A_long PF_WorldFlags;
enum {
    PF_WorldFlag_DEEP = 1L << 0,
    PF_WorldFlag_WRITEABLE = 1L << 1,
};

typedef A_long PF_NewWorldFlags;
enum {
    PF_NewWorldFlag_NONE = 0,
    PF_NewWorldFlag_CLEAR_PIXELS = 1L << 0,
    PF_NewWorldFlag_DEEP_PIXELS = 1L << 1,
};

// The host declares the pixel memory as 8-bit pixels whatever the depth: a 16-bit world's data is
// reached with reinterpret_cast<PF_Pixel16 *>, as against the host's own headers.
typedef PF_Pixel *PF_PixelPtr;

struct PF_LayerDef {
    void *reserved0;
    void *reserved1;
    PF_WorldFlags world_flags;
    PF_PixelPtr data;
    A_long rowbytes;
    A_long width;
    A_long height;
    PF_Rect extent_hint;
    void *platform_ref;
    A_long reserved_long1;
    void *reserved_long4;
    PF_RationalScale pix_aspect_ratio;
    void *reserved_long2;
    A_long origin_x;
    A_long origin_y;
    A_long reserved_long3;
    A_u_long dephault;
};
typedef PF_LayerDef PF_EffectWorld;

// ---- parameters ----

typedef A_long PF_ParamType;
enum {
    PF_Param_LAYER = 0,
    PF_Param_COLOR = 5,
    PF_Param_FLOAT_SLIDER = 10,
    PF_Param_PATH = 12,
    PF_Param_GROUP_START = 13,
    PF_Param_GROUP_END = 14,
};

enum {
    PF_PUI_NONE = 0,
    PF_PUI_NO_ECW_UI = 1L << 3,
};

enum { PF_MAX_EFFECT_PARAM_NAME_LEN = 31 };

typedef A_u_long PF_PathID;

struct PF_ColorDef {
    PF_Pixel value;
    PF_Pixel dephault;
};

enum { PF_MAX_PROPERTY_NAME_LEN = 31 };

struct PF_FloatSliderDef {
    PF_FpLong value;
    PF_FpLong phase;
    A_char value_desc[PF_MAX_PROPERTY_NAME_LEN + 1];
    PF_FpShort valid_min, valid_max;
    PF_FpShort slider_min, slider_max;
    PF_FpShort dephault;
    A_short precision;
    A_short display_flags;
    A_u_long fs_flags;
    PF_FpShort curve_tolerance;
    PF_Boolean useExponent;
    PF_FpShort exponent;
};

struct PF_PathDef {
    PF_PathID path_id;
    A_long reserved0;
    A_long dephault;
};

union PF_ParamDefUnion {
    PF_LayerDef ld;
    PF_ColorDef cd;
    PF_FloatSliderDef fs_d;
    PF_PathDef path_d;
};

struct PF_ParamDef {
    union {
        A_long id;
        A_long change_flags;
    } uu;
    A_long ui_flags;
    A_short ui_width;
    A_short ui_height;
    PF_ParamType param_type;
    A_char name[PF_MAX_EFFECT_PARAM_NAME_LEN + 1];
    A_long flags;
    A_long unused;
    PF_ParamDefUnion u;
};
typedef PF_ParamDef *PF_ParamList[];

struct _PF_ProgressInfo;
typedef _PF_ProgressInfo *PF_ProgPtr;

#include "hostapi/callbacks.h"
#include "hostapi/command_records.h"
