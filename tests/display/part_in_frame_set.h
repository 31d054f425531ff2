// The frame around a display part under test: a frame set with one frame whose only part is the
// given one, drawn with the frame set's part attribute record 0.
#pragma once

#include "display/PZOFrame.h"
#include "display/PZOFrameSet.h"
#include "display/PZOPart.h"

// Takes one reference to the frame set (the caller releases it); the frame owns the part.
inline void PutPartInOneFrame(PZFrameSet& frameSet, PZPart* part)
{
    frameSet.AddRef();
    frameSet.SetNumFrames(1);
    frameSet.SetFrame(0, frameSet.CreateFrame());
    frameSet.GetFrame(0)->SetNumParts(1);
    frameSet.GetFrame(0)->SetPart(0, part);
    frameSet.SetNumPartAttributes(1);
    part->SetAttributeIndex(0);
}
