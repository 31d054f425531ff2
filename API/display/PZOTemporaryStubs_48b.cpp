// Stand-ins for calls into neighbouring areas that are built elsewhere: the least that lets the
// shrunken-element, mesh and contour painters build and be tested here. Removed when the areas
// meet.
#include "display/PZOFrameSet.h"
#include "display/PZOFrameSetPartAttributes.h"
#include "display/PZOPart.h"
#include "display/PZOPartResults.h"
#include "drawing/PZOColorLegendHandler.h"
#include "render/PZODrawContext.h"

// --- declared for surface and fringe painters, built by 48a ---
void PZPart::BeginLinesAndPoints(PZDrawContext* context)
{
    if (context)
        context->EnableLighting(false);
}

void PZPart::EndLinesAndPoints(PZDrawContext*) {}
