#include "effect/shape/shape_front_end.h"

#include <memory>
#include <utility>
#include <vector>

#include "effect/params/control_table.h"
#include "effect/shape/mask_field_build.h"
#include "effect/shape/shape_host_resources.h"
#include "effect/memory/scratch_vectors.h"
#include "effect/parallel/loop_interrupt.h"
#include "effect/shape/coverage_raster.h"
#include "effect/shape/grid_distances.h"
#include "effect/shape/path_pixel_bounds.h"

VELLORA_NAMESPACE_BEGIN

namespace {

// What one fetch works with; lives on the fetch's stack.
struct ShapeScan {
    PF_InData *in_data;
    const AEGP_SuiteHandler &suites;
    const PF_LayerDef &output;
    bool deep;
    PF_Rect rect;  // where the matte is filled and scan-converted
};

PF_Err fillOpaqueWhite(const ShapeScan &scan, PF_EffectWorld &world) {
    const PF_FillMatteSuite2 *fill = scan.suites.FillMatteSuite2();
    const PF_Rect *rect = kWindowsPaths ? &scan.rect : nullptr;  // null: the whole world
    if (scan.deep) {
        const PF_Pixel16 white = {PF_MAX_CHAN16, PF_MAX_CHAN16, PF_MAX_CHAN16, PF_MAX_CHAN16};
        return fill->fill16(scan.in_data->effect_ref, &white, rect, &world);
    }
    const PF_Pixel white = {PF_MAX_CHAN8, PF_MAX_CHAN8, PF_MAX_CHAN8, PF_MAX_CHAN8};
    return fill->fill(scan.in_data->effect_ref, &white, rect, &world);
}

bool buildFromMatte(const ShapeScan &scan, const PF_EffectWorld &matte, VelloraMaskField &field) {
    const long width = scan.output.width;
    const long height = scan.output.height;
    if constexpr (kWindowsPaths) {
        return scan.deep ? velloraBuildMaskFieldFromMatte<PF_Pixel16>(matte, width, height, &field, scan.rect)
                         : velloraBuildMaskFieldFromMatte<PF_Pixel>(matte, width, height, &field, scan.rect);
    } else {
        RasterVector<double> raster = scan.deep ? matteCoverageRaster<PF_Pixel16>(matte, width, height)
                                               : matteCoverageRaster<PF_Pixel>(matte, width, height);
        const ScratchVectorReturn<double> shelved{raster};
        return velloraBuildMaskFieldFromAlpha(raster, width, height, &field);
    }
}

// The host scan-converts the outline into the matte's alpha; the field is built from it when the
// host managed. The mask suite goes back before the matte does.
PF_Err maskAndBuild(const ShapeScan &scan, CheckedOutPath &path, ScratchWorld &matte,
                    VelloraMaskField &field, bool &built) {
    MaskSuiteLease lease(*scan.in_data->pica_basicP);
    const PF_MaskSuite1 *mask = lease.acquire();
    if (mask == nullptr) return PF_Err_BAD_CALLBACK_PARAM;
    PF_Rect box = kWindowsPaths ? scan.rect : PF_Rect{0, 0, scan.output.width, scan.output.height};
    const PF_Err err = mask->PF_MaskWorldWithPath(scan.in_data->effect_ref, path.outlineAddress(), 0.0, 0.0,
                                                  false, 1.0, scan.in_data->quality, &matte.world(), &box);
    if (err != PF_Err_NONE) return err;
    velloraCheckInterruptStep(0.5, 1.0);
    if (matte.hasPixels()) built = buildFromMatte(scan, matte.world(), field);
    return PF_Err_NONE;
}

PF_Err keepFirst(PF_Err result, PF_Err next) { return result != PF_Err_NONE ? result : next; }

// From a checked-out outline to a field: scratch matte, fill, scan conversion, build; then the
// matte is disposed and the outline checked in, the first failing code being the result.
PF_Err scanConvert(const ShapeScan &scan, CheckedOutPath &path, VelloraMaskField &field, bool &built) {
    PF_Err result = PF_Err_NONE;
    {
        ScratchWorld matte(*scan.in_data);
        result = matte.create(scan.output.width, scan.output.height, scan.deep);
        velloraCheckInterruptStep(0.1, 0.2);
        if (result == PF_Err_NONE && matte.hasPixels()) result = fillOpaqueWhite(scan, matte.world());
        velloraCheckInterruptStep(0.2, 0.5);
        if (result == PF_Err_NONE) result = maskAndBuild(scan, path, matte, field, built);
        result = keepFirst(result, matte.dispose());
    }
    return keepFirst(result, path.checkIn());
}

A_long segmentCountOf(const ShapeScan &scan, PF_PathOutlinePtr outline) {
    A_long count = 0;
    const PF_Err err = scan.suites.PathDataSuite1()->PF_PathNumSegments(scan.in_data->effect_ref, outline, &count);
    return err == PF_Err_NONE ? count : 0;
}

// Windows code paths: the field found in the cache, or else the key to file a new field under.
struct CacheFiling {
    SharedMaskField cached;
    MaskFieldCacheKey key;
    bool keyValid = false;
};

// One fetch's results: where a new field is built, what the caller gets, and (Windows code paths,
// else null) what the cache said.
struct ShapeFetch {
    VelloraMaskField &field;
    ShapeMaskField &shape;
    CacheFiling *filing;
};

// Windows code paths: a field filed for the same outline and frame geometry ends the fetch before
// anything is scan-converted; otherwise the scan shrinks to the outline's neighbourhood.
bool foundInCache(ShapeScan &scan, PF_PathOutlinePtr outline, A_long segmentCount, ShapeFetch &fetch) {
    const PF_PathDataSuite1 &pathData = *scan.suites.PathDataSuite1();
    CacheFiling &filing = *fetch.filing;
    filing.keyValid = maskFieldCacheKey(scan.in_data, pathData, outline, segmentCount, scan.output, filing.key);
    if (filing.keyValid) {
        if (SharedMaskField cached = maskFieldCacheFind(filing.key)) {
            filing.cached = std::move(cached);
            fetch.shape.usable = true;
            filing.keyValid = false;  // nothing new to file
            return true;
        }
    }
    pathPixelBounds(scan.in_data, pathData, outline, segmentCount, scan.output, scan.rect);
    return false;
}

// Everything that needs the suite handler; the handler is destroyed, releasing its suites, when
// this returns.
PF_Err fetchShape(PF_InData *in_data, PF_ParamDef *params[], const PF_LayerDef &output, ShapeFetch &fetch) {
    AEGP_SuiteHandler suites(in_data->pica_basicP);
    const PF_PathID id = params[kParamGlassShapePath]->u.path_d.path_id;
    if (id == 0) return PF_Err_NONE;

    CheckedOutPath path(*suites.PathQuerySuite1(), in_data->effect_ref, id);
    if (!path.checkOut(in_data->current_time, in_data->time_step, in_data->time_scale)) return PF_Err_NONE;

    const bool deep = (output.world_flags & PF_WorldFlag_DEEP) != 0;
    ShapeScan scan{in_data, suites, output, deep, PF_Rect{0, 0, output.width, output.height}};
    const A_long segmentCount = segmentCountOf(scan, path.outline());
    if constexpr (kWindowsPaths) {
        if (foundInCache(scan, path.outline(), segmentCount, fetch)) return path.checkIn();
    }

    bool built = false;
    const PF_Err result = scanConvert(scan, path, fetch.field, built);
    if (built) {
        alignGridDistances(fetch.field, renderScaleOf(in_data->downsample_x, in_data->downsample_y));
        fetch.field.segmentCount = segmentCount;
        fetch.shape.usable = true;
    }
    return result;
}

// Windows code paths: the field comes from the cache or is built into a fresh shared one, which
// is then filed. Whoever lets the field go last (this render, another one, the cache) recycles its
// rasters.
template <typename Held>
void fetchShared(PF_InData *in_data, PF_ParamDef *params[], const PF_LayerDef &output, ShapeMaskField &shape,
                 Held &held) {
    const std::shared_ptr<VelloraMaskField> fresh(new VelloraMaskField, [](VelloraMaskField *field) {
        recycleFieldRasters(*field);
        delete field;
    });
    CacheFiling filing;
    ShapeFetch fetch{*fresh, shape, &filing};
    shape.err = fetchShape(in_data, params, output, fetch);
    // A failed fetch keeps no field, whatever it got as far as.
    if (shape.err != PF_Err_NONE || !shape.usable) return;
    if (filing.cached) {
        held = std::move(filing.cached);
        return;
    }
    held = fresh;
    if (filing.keyValid) maskFieldCacheStore(std::move(filing.key), fresh);
}

// The macOS code paths build straight into the field the render owns.
template <typename Held>
void fetchInto(PF_InData *in_data, PF_ParamDef *params[], const PF_LayerDef &output, ShapeMaskField &shape,
               Held &held) {
    if constexpr (kWindowsPaths) {
        fetchShared(in_data, params, output, shape, held);
    } else {
        ShapeFetch fetch{held, shape, nullptr};
        shape.err = fetchShape(in_data, params, output, fetch);
    }
}

template <typename Held>
void recycleOwnedField(Held &held) {
    if constexpr (!kWindowsPaths) recycleFieldRasters(held);
}

}  // namespace

ShapeMaskField::~ShapeMaskField() { recycleOwnedField(field); }

ShapeMaskField acquireShapeMaskField(PF_InData *in_data, PF_ParamDef *params[], PF_LayerDef *output) {
    ShapeMaskField shape;
    fetchInto(in_data, params, *output, shape, shape.field);
    // A failed fetch has no outline to draw, whatever it got as far as.
    if (shape.err != PF_Err_NONE) shape.usable = false;
    return shape;
}

VELLORA_NAMESPACE_END
