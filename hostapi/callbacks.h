// The two callback tables PF_InData carries: the interaction callbacks (inline, of which the effect
// calls add_param, and abort and progress while it renders) and the utility callbacks (by pointer, of which the effect calls copy, new_world
// and dispose_world). The host fills every slot; a slot the effect never calls is an opaque
// function pointer that only keeps the later slots where the host put them.
#pragma once

// Included by hostapi/effect_api.h after the worlds and parameters it refers to.

struct PF_InteractCallbacks {
    PF_UnusedCallback checkout_param;
    PF_UnusedCallback checkin_param;
    PF_Err (*add_param)(PF_ProgPtr effect_ref, A_long index, PF_ParamDef *def);
    // Non-zero: the host wants the command to stop, and the effect returns that code.
    PF_Err (*abort)(PF_ProgPtr effect_ref);
    PF_Err (*progress)(PF_ProgPtr effect_ref, A_long current, A_long total);
    PF_UnusedCallback register_ui;
    PF_UnusedCallback checkout_layer_audio;
    PF_UnusedCallback checkin_layer_audio;
    PF_UnusedCallback get_audio_data;
    void *reserved_str[3];
    void *reserved[10];
};

// The host's table runs to 69 slots; only the first 17 are named here, the rest are opaque.
enum { PF_UTIL_CALLBACK_SLOTS = 69, PF_UTIL_CALLBACKS_NAMED = 17 };

struct PF_UtilCallbacks {
    PF_UnusedCallback begin_sampling;
    PF_UnusedCallback subpixel_sample;
    PF_UnusedCallback area_sample;
    PF_UnusedCallback deprecated_batch_func;
    PF_UnusedCallback end_sampling;
    PF_UnusedCallback composite_rect;
    PF_UnusedCallback blend;
    PF_UnusedCallback convolve;
    PF_Err (*copy)(PF_ProgPtr effect_ref, PF_EffectWorld *src, PF_EffectWorld *dst, PF_Rect *src_r,
                   PF_Rect *dst_r);
    PF_UnusedCallback fill;
    PF_UnusedCallback gaussian_kernel;
    PF_UnusedCallback iterate;
    PF_UnusedCallback premultiply;
    PF_UnusedCallback premultiply_color;
    PF_Err (*new_world)(PF_ProgPtr effect_ref, A_long width, A_long height, PF_NewWorldFlags flags,
                        PF_EffectWorld *world);
    PF_Err (*dispose_world)(PF_ProgPtr effect_ref, PF_EffectWorld *world);
    PF_UnusedCallback iterate_origin;
    PF_UnusedCallback later_slots[PF_UTIL_CALLBACK_SLOTS - PF_UTIL_CALLBACKS_NAMED];
};
