// The last step of the glass kernel over a batch of glass pixels (effect/render/glass_lanes.h): the
// built colour mixed over the input pixel by the coverage, alpha raised to the coverage, every value
// clamped to [0, white] (NaN to 0) and truncated toward zero, then stored at the pixels' columns.
#pragma once

#include <algorithm>

#include "hostapi/pixel_traits.h"
#include "effect/render/glass_frame_terms.h"
#include "effect/render/glass_lanes.h"

VELLORA_NAMESPACE_BEGIN

template <typename Pixel>
inline typename PixelTraits<Pixel>::Channel storedChannel(double v) {
    const double white = PixelTraits<Pixel>::kWhite;
    const double clamped = v > 0 ? (v < white ? v : white) : 0.0;
    return static_cast<typename PixelTraits<Pixel>::Channel>(clamped);
}

// row: the output row, indexed by column.
template <typename Pixel>
void composeAndStore(const GlassFrameTerms &t, const GlassLanes &g, Pixel *row) {
    typedef typename PixelTraits<Pixel>::Channel Channel;
    const double white = PixelTraits<Pixel>::kWhite;
    Channel alpha[kGlassLanes], red[kGlassLanes], green[kGlassLanes], blue[kGlassLanes];
    for (int i = 0; i < g.count; ++i) {
        const double m = t.mixFraction * g.cov[i];
        alpha[i] = storedChannel<Pixel>(std::max(g.cov[i] * white, g.srcAlpha[i]));
        red[i] = storedChannel<Pixel>(g.srcRed[i] + (g.colorR[i] - g.srcRed[i]) * m);
        green[i] = storedChannel<Pixel>(g.srcGreen[i] + (g.colorG[i] - g.srcGreen[i]) * m);
        blue[i] = storedChannel<Pixel>(g.srcBlue[i] + (g.colorB[i] - g.srcBlue[i]) * m);
    }
    for (int i = 0; i < g.count; ++i) row[g.column[i]] = Pixel{alpha[i], red[i], green[i], blue[i]};
}

VELLORA_NAMESPACE_END
