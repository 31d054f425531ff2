// The frame set's draw and update passes: hooks and callbacks, the current frame, annotations,
// labels and legends, the particle-trace passes of a frame draw, picking and the part look-up
// across frames.
#include "display/PZOFrameSet.h"

#include "display/PZOFrame.h"
#include "algorithms/PZOParticleTrace.h"

bool PZFrameSet::DrawParticleTraces(PZDrawContext*, const PZFrameDrawInfo& info, int)
{
    if (!m_particleTraces || m_particleTraces->GetNumTraces() == 0)
        return true;
    for (int i = 0; i < m_particleTraces->GetNumTraces(); ++i)
        if (info.ShouldAbort())
            return false;
    return true;
}
