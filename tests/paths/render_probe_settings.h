// The order of the controls handed to the render probes as a plain vector of doubles; shared by the
// probes (one per variant) and the comparison, which includes no effect header.
#pragma once

namespace render_probe {

enum Setting {
    kRefraction,
    kDepth,
    kDispersion,
    kAngle,
    kIntensity,
    kStrokeWidth,
    kLightLengthLow,
    kLightLengthHigh,
    kSplay,
    kFrost,
    kColorOpacity,
    kNoiseAmount,
    kEdgeFocus,
    kGlassRed,
    kGlassGreen,
    kGlassBlue,
    kSettingCount
};

// Where the variant's mask field comes from; the macOS paths always build it from the whole layer.
enum FieldSource { kWholeLayer, kRasterAroundMask, kMatte8 };

}  // namespace render_probe
