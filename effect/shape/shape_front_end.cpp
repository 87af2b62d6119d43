#include "effect/shape/shape_front_end.h"

#include <memory>
#include <utility>
#include <vector>

#include "effect/params/control_table.h"
#include "effect/shape/mask_field_build.h"
#include "effect/shape/shape_host_resources.h"

#if VELLORA_WINDOWS_PATHS
#include "effect/shape/path_pixel_bounds.h"
#else
#include "effect/memory/scratch_vectors.h"
#include "effect/shape/coverage_raster.h"
#endif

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
#if VELLORA_WINDOWS_PATHS
    const PF_Rect *rect = &scan.rect;
#else
    const PF_Rect *rect = nullptr;  // the whole world
#endif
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
#if VELLORA_WINDOWS_PATHS
    return scan.deep ? velloraBuildMaskFieldFromMatte<PF_Pixel16>(matte, width, height, &field, scan.rect)
                     : velloraBuildMaskFieldFromMatte<PF_Pixel>(matte, width, height, &field, scan.rect);
#else
    RasterVector<double> raster = scan.deep ? matteCoverageRaster<PF_Pixel16>(matte, width, height)
                                           : matteCoverageRaster<PF_Pixel>(matte, width, height);
    const bool built = velloraBuildMaskFieldFromAlpha(raster, width, height, &field);
    giveBackScratchVector(raster);
    return built;
#endif
}

// The host scan-converts the outline into the matte's alpha; the field is built from it when the
// host managed. The mask suite goes back before the matte does.
PF_Err maskAndBuild(const ShapeScan &scan, CheckedOutPath &path, ScratchWorld &matte,
                    VelloraMaskField &field, bool &built) {
    MaskSuiteLease lease(*scan.in_data->pica_basicP);
    const PF_MaskSuite1 *mask = lease.acquire();
    if (mask == nullptr) return PF_Err_BAD_CALLBACK_PARAM;
#if VELLORA_WINDOWS_PATHS
    PF_Rect box = scan.rect;
#else
    PF_Rect box = {0, 0, scan.output.width, scan.output.height};
#endif
    const PF_Err err = mask->PF_MaskWorldWithPath(scan.in_data->effect_ref, path.outlineAddress(), 0.0, 0.0,
                                                  false, 1.0, scan.in_data->quality, &matte.world(), &box);
    if (err != PF_Err_NONE) return err;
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
        if (result == PF_Err_NONE && matte.hasPixels()) result = fillOpaqueWhite(scan, matte.world());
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

// One fetch's results: where a new field is built, what the caller gets, and (Windows) the key to
// file a new field under.
struct ShapeFetch {
    ShapeFetch(VelloraMaskField &built, ShapeMaskField &result) : field(built), shape(result) {}

    VelloraMaskField &field;
    ShapeMaskField &shape;
#if VELLORA_WINDOWS_PATHS
    MaskFieldCacheKey key;
    bool keyValid = false;
#endif
};

#if VELLORA_WINDOWS_PATHS
// A field filed for the same outline and frame geometry ends the fetch before anything is
// scan-converted; otherwise the scan shrinks to the outline's neighbourhood.
bool foundInCache(ShapeScan &scan, PF_PathOutlinePtr outline, A_long segmentCount, ShapeFetch &fetch) {
    const PF_PathDataSuite1 &pathData = *scan.suites.PathDataSuite1();
    fetch.keyValid = maskFieldCacheKey(scan.in_data, pathData, outline, segmentCount, scan.output, fetch.key);
    if (fetch.keyValid) {
        if (SharedMaskField cached = maskFieldCacheFind(fetch.key)) {
            fetch.shape.field = std::move(cached);
            fetch.shape.usable = true;
            fetch.keyValid = false;  // nothing new to file
            return true;
        }
    }
    pathPixelBounds(scan.in_data, pathData, outline, segmentCount, scan.output, scan.rect);
    return false;
}
#endif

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
#if VELLORA_WINDOWS_PATHS
    if (foundInCache(scan, path.outline(), segmentCount, fetch)) return path.checkIn();
#endif

    bool built = false;
    const PF_Err result = scanConvert(scan, path, fetch.field, built);
    if (built) {
        fetch.field.segmentCount = segmentCount;
        fetch.shape.usable = true;
    }
    return result;
}

}  // namespace

#if !VELLORA_WINDOWS_PATHS
ShapeMaskField::~ShapeMaskField() { recycleFieldRasters(field); }
#endif

ShapeMaskField acquireShapeMaskField(PF_InData *in_data, PF_ParamDef *params[], PF_LayerDef *output) {
    ShapeMaskField shape;
#if VELLORA_WINDOWS_PATHS
    // Whoever lets the field go last (this render, another one, the cache) recycles its rasters.
    const std::shared_ptr<VelloraMaskField> fresh(new VelloraMaskField, [](VelloraMaskField *field) {
        recycleFieldRasters(*field);
        delete field;
    });
    ShapeFetch fetch(*fresh, shape);
    shape.err = fetchShape(in_data, params, *output, fetch);
    if (shape.err == PF_Err_NONE && shape.usable && !shape.field) {
        shape.field = fresh;
        if (fetch.keyValid) maskFieldCacheStore(std::move(fetch.key), fresh);
    }
#else
    ShapeFetch fetch(shape.field, shape);
    shape.err = fetchShape(in_data, params, *output, fetch);
#endif
    // A failed fetch has no outline to draw, whatever it got as far as.
    if (shape.err != PF_Err_NONE) {
        shape.usable = false;
#if VELLORA_WINDOWS_PATHS
        shape.field.reset();
#endif
    }
    return shape;
}

VELLORA_NAMESPACE_END
