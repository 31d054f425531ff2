// Animation position of a view: which frame set, which frame and which particle time it shows.
// The animation control that moves it from frame to frame joins this file later.
// Cost: a plain 12-byte value.
#pragma once

#include <cfloat>

struct PZViewPosition
{
    int frameSetIndex = -1;            // -1: undefined
    int frameIndex = -1;               // -1: undefined
    float particleTime = FLT_MAX;      // FLT_MAX: undefined

    bool IsFrameDefined() const { return frameSetIndex >= 0 && frameIndex >= 0; }
    bool IsParticleTimeDefined() const { return particleTime < 2.99e38f; }
    bool operator==(const PZViewPosition&) const = default;
};
