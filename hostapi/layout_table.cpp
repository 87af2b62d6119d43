// The host's binary interface as a table the compiler checks: the size of every record and table the
// host passes or hands out, and the offset of every member and slot the effect or the headless host
// touches, as the host lays them out on Windows x64 and on macOS (x86-64 and arm64) alike. The
// numbers are the host's, written here by hand; a declaration that drifts from them stops the build.
// The checks are made against whichever headers host.h selects, so they also hold the host's own
// headers to the same numbers.
#include <cstddef>
#include <type_traits>

#include "hostapi/host.h"

// Turns each hand-written number into a static_assert, so the table adds no code or data to the
// program. Size, offset and type checks cover for one another: a size catches a missing member or
// changed tail padding, an offset catches two equal-sized members that trade places, and a
// signature catches a type that changed without changing its width. The checks climb from scalars
// to records to function tables, so the first failure in a build log usually lies nearest the
// cause.
#define VELLORA_SIZE(type, bytes) static_assert(sizeof(type) == (bytes), #type " is " #bytes " bytes")
// The offset counts bytes from the start of the record, and member may be a nested path such as
// origin.h. VELLORA_SLOT multiplies by the 8-byte pointer size, so slot 14 means byte 112.
#define VELLORA_AT(type, member, offset) \
    static_assert(offsetof(type, member) == (offset), #type "::" #member " sits at byte " #offset)
// Slot n of a function table is the n-th pointer.
#define VELLORA_SLOT(type, member, slot) VELLORA_AT(type, member, (slot) * 8)
// Variadic because a function pointer type contains commas, which the preprocessor would otherwise
// take as argument separators; __VA_ARGS__ puts them back. The match is exact, so a dropped const
// fails, but typedefs are transparent: an alias of A_long equals A_long.
#define VELLORA_SIGNATURE(type, member, ...) \
    static_assert(std::is_same<decltype(type::member), __VA_ARGS__>::value, #type "::" #member " signature")

namespace {

// ---- scalars ----
static_assert(sizeof(void *) == 8, "the host is 64-bit");
VELLORA_SIZE(A_long, 4);
VELLORA_SIZE(A_u_long, 4);
VELLORA_SIZE(A_short, 2);
VELLORA_SIZE(PF_FpLong, 8);
VELLORA_SIZE(PF_FpShort, 4);
VELLORA_SIZE(PF_Fixed, 4);
// One byte holds for signed and unsigned alike, so size cannot tell the two platform variants
// apart; the signedness assertions below do.
VELLORA_SIZE(PF_Boolean, 1);
VELLORA_SIZE(PF_PathID, 4);
VELLORA_SIZE(PF_Err, 4);
#if defined(_WIN32)
static_assert(std::is_signed<PF_Boolean>::value, "PF_Boolean is signed on Windows");
#else
static_assert(std::is_unsigned<PF_Boolean>::value, "PF_Boolean is unsigned on macOS");
#endif

// ---- pixels and small records ----
VELLORA_SIZE(PF_Pixel, 4);
// Four channels of one byte give the same size in any order; only these offsets hold alpha first.
VELLORA_AT(PF_Pixel, alpha, 0);
VELLORA_AT(PF_Pixel, red, 1);
VELLORA_AT(PF_Pixel, green, 2);
VELLORA_AT(PF_Pixel, blue, 3);
// Deep pixels keep the channel order with every offset doubled. The 8 bytes here and the 4 of
// PF_Pixel are the two values bytesPerPixel can return.
VELLORA_SIZE(PF_Pixel16, 8);
VELLORA_AT(PF_Pixel16, alpha, 0);
VELLORA_AT(PF_Pixel16, red, 2);
VELLORA_AT(PF_Pixel16, green, 4);
VELLORA_AT(PF_Pixel16, blue, 6);
VELLORA_SIZE(PF_Point, 8);
VELLORA_SIZE(PF_Rect, 16);
VELLORA_AT(PF_Rect, left, 0);
VELLORA_AT(PF_Rect, top, 4);
VELLORA_AT(PF_Rect, right, 8);
VELLORA_AT(PF_Rect, bottom, 12);
VELLORA_SIZE(PF_RationalScale, 8);
VELLORA_AT(PF_RationalScale, num, 0);
VELLORA_AT(PF_RationalScale, den, 4);

// ---- PF_InData, 408 bytes ----
VELLORA_SIZE(PF_InteractCallbacks, 176);
// Two callbacks the effect never calls come first, which puts add_param at 2 * 8 = byte 16.
// Removing either declaration would make the module call the wrong function.
VELLORA_SLOT(PF_InteractCallbacks, add_param, 2);
VELLORA_SIGNATURE(PF_InteractCallbacks, add_param, PF_Err (*)(PF_ProgPtr, A_long, PF_ParamDef *));
VELLORA_SLOT(PF_InteractCallbacks, abort, 3);
VELLORA_SIGNATURE(PF_InteractCallbacks, abort, PF_Err (*)(PF_ProgPtr));
VELLORA_SLOT(PF_InteractCallbacks, progress, 4);
VELLORA_SIGNATURE(PF_InteractCallbacks, progress, PF_Err (*)(PF_ProgPtr, A_long, A_long));
VELLORA_SIZE(PF_InData, 408);
VELLORA_AT(PF_InData, inter, 0);
// The interaction table is embedded rather than pointed to: 9 callbacks and 13 reserved pointers
// make 22 * 8 = 176 bytes, and utils follows directly.
VELLORA_AT(PF_InData, utils, 176);
VELLORA_AT(PF_InData, effect_ref, 184);
VELLORA_AT(PF_InData, quality, 192);
VELLORA_AT(PF_InData, version, 196);
VELLORA_AT(PF_InData, serial_num, 200);
VELLORA_AT(PF_InData, appl_id, 204);
VELLORA_AT(PF_InData, num_params, 208);
VELLORA_AT(PF_InData, reserved, 212);
VELLORA_AT(PF_InData, what_cpu, 216);
VELLORA_AT(PF_InData, what_fpu, 220);
VELLORA_AT(PF_InData, current_time, 224);
VELLORA_AT(PF_InData, time_step, 228);
VELLORA_AT(PF_InData, total_time, 232);
VELLORA_AT(PF_InData, local_time_step, 236);
VELLORA_AT(PF_InData, time_scale, 240);
VELLORA_AT(PF_InData, field, 244);
VELLORA_AT(PF_InData, shutter_angle, 248);
VELLORA_AT(PF_InData, width, 252);
VELLORA_AT(PF_InData, height, 256);
VELLORA_AT(PF_InData, extent_hint, 260);
VELLORA_AT(PF_InData, output_origin_x, 276);
VELLORA_AT(PF_InData, output_origin_y, 280);
VELLORA_AT(PF_InData, downsample_x, 284);
VELLORA_AT(PF_InData, downsample_y, 292);
VELLORA_AT(PF_InData, pixel_aspect_ratio, 300);
VELLORA_AT(PF_InData, in_flags, 308);
VELLORA_AT(PF_InData, global_data, 312);
VELLORA_AT(PF_InData, sequence_data, 320);
VELLORA_AT(PF_InData, frame_data, 328);
VELLORA_AT(PF_InData, start_sampL, 336);
VELLORA_AT(PF_InData, dur_sampL, 340);
VELLORA_AT(PF_InData, total_sampL, 344);
// total_sampL ends at byte 348, but the sound record begins with a double and needs 8-byte
// alignment, so 4 bytes of padding precede it.
VELLORA_AT(PF_InData, src_snd, 352);
VELLORA_AT(PF_InData, pica_basicP, 384);
VELLORA_AT(PF_InData, pre_effect_source_origin_x, 392);
VELLORA_AT(PF_InData, pre_effect_source_origin_y, 396);
// The last member ends at byte 404; the record is padded to 408 because its pointers require a
// multiple of 8.
VELLORA_AT(PF_InData, shutter_phase, 400);
// The three shorts after the rate end at 14, so num_samples moves to 16 and dataP to 24, giving 32
// with the pointer.
VELLORA_SIZE(PF_SoundWorld, 32);

// ---- PF_OutData, 408 bytes ----
VELLORA_SIZE(PF_OutData, 408);
VELLORA_AT(PF_OutData, my_version, 0);
VELLORA_AT(PF_OutData, name, 4);
// name ends at byte 36, and the handle is aligned up to 40.
VELLORA_AT(PF_OutData, global_data, 40);
VELLORA_AT(PF_OutData, num_params, 48);
VELLORA_AT(PF_OutData, sequence_data, 56);
VELLORA_AT(PF_OutData, flat_sdata_size, 64);
VELLORA_AT(PF_OutData, frame_data, 72);
VELLORA_AT(PF_OutData, width, 80);
VELLORA_AT(PF_OutData, height, 84);
VELLORA_AT(PF_OutData, origin, 88);
VELLORA_SIGNATURE(PF_OutData, origin, PF_Point);
VELLORA_AT(PF_OutData, origin.h, 88);
VELLORA_AT(PF_OutData, origin.v, 92);
VELLORA_AT(PF_OutData, out_flags, 96);
VELLORA_AT(PF_OutData, return_msg, 100);
// 255 characters plus the terminator. The array starts at 100, so start_sampL lands on 356 with no
// gap.
VELLORA_SIZE(decltype(PF_OutData::return_msg), 256);
VELLORA_AT(PF_OutData, start_sampL, 356);
VELLORA_AT(PF_OutData, dur_sampL, 360);
VELLORA_AT(PF_OutData, dest_snd, 368);
VELLORA_AT(PF_OutData, out_flags2, 400);

// ---- the utility callbacks, 552 bytes ----
VELLORA_SIZE(PF_UtilCallbacks, 552);
// 552 bytes are 69 pointers: 17 named slots and 52 opaque ones. Naming another slot means raising
// PF_UTIL_CALLBACKS_NAMED as well, or the table grows by 8 bytes.
VELLORA_SLOT(PF_UtilCallbacks, copy, 8);
VELLORA_SLOT(PF_UtilCallbacks, new_world, 14);
VELLORA_SLOT(PF_UtilCallbacks, dispose_world, 15);
VELLORA_SIGNATURE(PF_UtilCallbacks, copy,
                  PF_Err (*)(PF_ProgPtr, PF_EffectWorld *, PF_EffectWorld *, PF_Rect *, PF_Rect *));
// The flags appear as A_long because PF_NewWorldFlags is a typedef of it; making it a real enum
// type would fail here.
VELLORA_SIGNATURE(PF_UtilCallbacks, new_world, PF_Err (*)(PF_ProgPtr, A_long, A_long, A_long, PF_EffectWorld *));
VELLORA_SIGNATURE(PF_UtilCallbacks, dispose_world, PF_Err (*)(PF_ProgPtr, PF_EffectWorld *));

// ---- worlds ----
VELLORA_SIZE(PF_LayerDef, 120);
VELLORA_AT(PF_LayerDef, reserved0, 0);
VELLORA_AT(PF_LayerDef, reserved1, 8);
VELLORA_AT(PF_LayerDef, world_flags, 16);
// world_flags ends at 20, and the pointer is aligned up to 24.
VELLORA_AT(PF_LayerDef, data, 24);
VELLORA_SIGNATURE(PF_LayerDef, data, PF_Pixel *);  // PF_PixelPtr: 8-bit pixels whatever the depth
VELLORA_AT(PF_LayerDef, rowbytes, 32);
VELLORA_AT(PF_LayerDef, width, 36);
VELLORA_AT(PF_LayerDef, height, 40);
VELLORA_AT(PF_LayerDef, extent_hint, 44);
VELLORA_AT(PF_LayerDef, platform_ref, 64);
VELLORA_AT(PF_LayerDef, reserved_long1, 72);
VELLORA_AT(PF_LayerDef, reserved_long4, 80);
VELLORA_AT(PF_LayerDef, pix_aspect_ratio, 88);
VELLORA_AT(PF_LayerDef, reserved_long2, 96);
VELLORA_AT(PF_LayerDef, origin_x, 104);
VELLORA_AT(PF_LayerDef, origin_y, 108);
VELLORA_AT(PF_LayerDef, reserved_long3, 112);
VELLORA_AT(PF_LayerDef, dephault, 116);

// ---- parameters ----
VELLORA_SIZE(PF_ParamDef, 176);
VELLORA_AT(PF_ParamDef, uu, 0);
VELLORA_AT(PF_ParamDef, ui_flags, 4);
VELLORA_AT(PF_ParamDef, ui_width, 8);
VELLORA_AT(PF_ParamDef, ui_height, 10);
VELLORA_AT(PF_ParamDef, param_type, 12);
VELLORA_AT(PF_ParamDef, name, 16);
VELLORA_SIZE(decltype(PF_ParamDef::name), 32);
VELLORA_AT(PF_ParamDef, flags, 48);
VELLORA_AT(PF_ParamDef, unused, 52);
// The union starts on a multiple of 8, as its pointers and doubles need. Its size is that of its
// largest member, PF_LayerDef, so 56 + 120 gives the 176 bytes of the whole parameter.
VELLORA_AT(PF_ParamDef, u, 56);
VELLORA_SIZE(PF_ParamDefUnion, 120);
VELLORA_SIZE(PF_FloatSliderDef, 88);
VELLORA_AT(PF_FloatSliderDef, value, 0);
VELLORA_AT(PF_FloatSliderDef, phase, 8);
VELLORA_AT(PF_FloatSliderDef, value_desc, 16);
VELLORA_AT(PF_FloatSliderDef, valid_min, 48);
VELLORA_AT(PF_FloatSliderDef, valid_max, 52);
VELLORA_AT(PF_FloatSliderDef, slider_min, 56);
VELLORA_AT(PF_FloatSliderDef, slider_max, 60);
VELLORA_AT(PF_FloatSliderDef, dephault, 64);
VELLORA_AT(PF_FloatSliderDef, precision, 68);
VELLORA_AT(PF_FloatSliderDef, display_flags, 70);
VELLORA_AT(PF_FloatSliderDef, fs_flags, 72);
VELLORA_AT(PF_FloatSliderDef, curve_tolerance, 76);
// A single byte followed by 3 bytes of padding, since the float after it must start at a multiple
// of 4.
VELLORA_AT(PF_FloatSliderDef, useExponent, 80);
VELLORA_AT(PF_FloatSliderDef, exponent, 84);
VELLORA_SIZE(PF_ColorDef, 8);
VELLORA_AT(PF_ColorDef, value, 0);
VELLORA_AT(PF_ColorDef, dephault, 4);
VELLORA_SIZE(PF_PathDef, 12);
VELLORA_AT(PF_PathDef, path_id, 0);
VELLORA_AT(PF_PathDef, reserved0, 4);
VELLORA_AT(PF_PathDef, dephault, 8);

// ---- suites ----
VELLORA_SIZE(SPBasicSuite, 56);
VELLORA_SLOT(SPBasicSuite, AcquireSuite, 0);
VELLORA_SLOT(SPBasicSuite, ReleaseSuite, 1);
VELLORA_SIGNATURE(SPBasicSuite, AcquireSuite, A_long (*)(const char *, A_long, const void **));
VELLORA_SIGNATURE(SPBasicSuite, ReleaseSuite, A_long (*)(const char *, A_long));
// Compared as a number because the value of a multi-character literal is left to each compiler.
static_assert(kSPSuiteNotFoundError == 0x53214664, "the host's 'suite not found' code");

VELLORA_SIZE(PF_PathQuerySuite1, 32);
VELLORA_SLOT(PF_PathQuerySuite1, PF_NumPaths, 0);
VELLORA_SLOT(PF_PathQuerySuite1, PF_PathInfo, 1);
VELLORA_SLOT(PF_PathQuerySuite1, PF_CheckoutPath, 2);
VELLORA_SLOT(PF_PathQuerySuite1, PF_CheckinPath, 3);
VELLORA_SIGNATURE(PF_PathQuerySuite1, PF_CheckoutPath,
                  PF_Err (*)(PF_ProgPtr, PF_PathID, A_long, A_long, A_u_long, PF_PathOutlinePtr *));
// Checkin takes the outline pointer itself, where checkout takes the address of one to fill. Both
// slots are 8 bytes wide, so only the signatures separate them.
VELLORA_SIGNATURE(PF_PathQuerySuite1, PF_CheckinPath,
                  PF_Err (*)(PF_ProgPtr, PF_PathID, PF_Boolean, PF_PathOutlinePtr));

// 88 bytes are 11 slots, of which the first three are pinned by position; the size holds the count
// of the rest.
VELLORA_SIZE(PF_PathDataSuite1, 88);
VELLORA_SLOT(PF_PathDataSuite1, PF_PathIsOpen, 0);
VELLORA_SLOT(PF_PathDataSuite1, PF_PathNumSegments, 1);
VELLORA_SLOT(PF_PathDataSuite1, PF_PathVertexInfo, 2);
VELLORA_SIGNATURE(PF_PathDataSuite1, PF_PathIsOpen, PF_Err (*)(PF_ProgPtr, PF_PathOutlinePtr, PF_Boolean *));
VELLORA_SIGNATURE(PF_PathDataSuite1, PF_PathNumSegments, PF_Err (*)(PF_ProgPtr, PF_PathOutlinePtr, A_long *));
VELLORA_SIGNATURE(PF_PathDataSuite1, PF_PathVertexInfo,
                  PF_Err (*)(PF_ProgPtr, PF_PathOutlinePtr, A_long, PF_PathVertex *));
VELLORA_SIZE(PF_PathVertex, 48);
VELLORA_AT(PF_PathVertex, x, 0);
VELLORA_AT(PF_PathVertex, y, 8);
VELLORA_AT(PF_PathVertex, tan_in_x, 16);
VELLORA_AT(PF_PathVertex, tan_in_y, 24);
VELLORA_AT(PF_PathVertex, tan_out_x, 32);
VELLORA_AT(PF_PathVertex, tan_out_y, 40);

VELLORA_SIZE(PF_FillMatteSuite2, 56);
VELLORA_SLOT(PF_FillMatteSuite2, fill, 0);
VELLORA_SLOT(PF_FillMatteSuite2, fill16, 1);
VELLORA_SIGNATURE(PF_FillMatteSuite2, fill, PF_Err (*)(PF_ProgPtr, const PF_Pixel *, const PF_Rect *, PF_EffectWorld *));
VELLORA_SIGNATURE(PF_FillMatteSuite2, fill16,
                  PF_Err (*)(PF_ProgPtr, const PF_Pixel16 *, const PF_Rect *, PF_EffectWorld *));

VELLORA_SIZE(PF_MaskSuite1, 8);
// Packing leaves the size of a single pointer at 8, so only alignof can show it; unpacked, the
// alignment would be 8.
static_assert(alignof(PF_MaskSuite1) == 2, "the mask suite is packed to 2-byte alignment");
VELLORA_SLOT(PF_MaskSuite1, PF_MaskWorldWithPath, 0);
// The outline goes in by address, as PF_PathOutlinePtr *, unlike in the path data calls, which
// take the pointer itself.
VELLORA_SIGNATURE(PF_MaskSuite1, PF_MaskWorldWithPath,
                  PF_Err (*)(PF_ProgPtr, PF_PathOutlinePtr *, double, double, PF_Boolean, double, PF_Quality,
                             PF_EffectWorld *, PF_Rect *));

}  // namespace
