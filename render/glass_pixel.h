// The quantities of one glass pixel as the kernel's steps build them up, in the order they arise.
#pragma once

#include "variant/code_paths.h"

VELLORA_NAMESPACE_BEGIN

struct GlassPixel {
    int x;
    int y;
    double cov;
    // depth and lens
    double insideDist;
    double falloff;
    double lensDepth;
    double nx;
    double ny;
    // shape coordinates
    double uc;
    double vc;
    double sinU;
    double sinV;
    double posX;
    double posY;
    double edgeU;
    // refraction
    double rim;
    double splayX;
    double splayY;
    double stretchX;
    double stretchY;
    double pull;
    double spread;
    double stretch;
    double bend;
    double sampleX;
    double sampleY;
    // colour
    double rimTint;
    double colorR;
    double colorG;
    double colorB;
};

VELLORA_NAMESPACE_END
