// Where a view stands in its animation, as frame sets and frames are drawn: which frame of
// which frame set, and at what particle time. Also the library's limit on the length of an
// animation, which the frame generator checks before it makes a run of frames and the view's
// animation checks when settings ask for frames or particle steps.
#pragma once

#include <cfloat>

// The largest animation frame count, particle step count of a frame and flipbook picture count
// that settings files may lead to (1,000,000 at start).
int PZGetMaxAnimationFrames();
void PZSetMaxAnimationFrames(int count);

struct PZViewPosition
{
    PZViewPosition() = default;
    PZViewPosition(int frameSetIndex, int frameIndex) : frameSetIndex(frameSetIndex), frameIndex(frameIndex) {}

    int frameSetIndex = -1;            // -1: undefined
    int frameIndex = -1;               // -1: undefined
    float particleTime = FLT_MAX;      // FLT_MAX: undefined

    bool IsFrameDefined() const { return frameSetIndex >= 0 && frameIndex >= 0; }
    bool IsParticleTimeDefined() const { return particleTime < 2.99e38f; }
    bool operator==(const PZViewPosition&) const = default;
};
