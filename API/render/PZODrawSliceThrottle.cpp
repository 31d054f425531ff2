#include "API/render/PZODrawSliceThrottle.h"

#include "API/render/PZODrawSeam.h"

namespace
{
constexpr int kRing = PZDrawSliceThrottle::kSlicesAhead;
}

PZDrawSliceThrottle::~PZDrawSliceThrottle()
{
    PZDrawSeam* seam = PZGetDrawSeam();
    for (int i = 0; i < m_count; ++i)
        seam->DeleteSync(m_pending[(m_oldest + i) % kRing]);
}

void PZDrawSliceThrottle::EndSlice()
{
    PZDrawSeam* seam = PZGetDrawSeam();
    seam->Flush();
    const uintptr_t fence = seam->FenceSync();
    if (!fence)
        return;
    // The fence of the slice kSlicesAhead before this one: once it is done, no more than
    // kSlicesAhead slices wait behind the rasteriser.
    if (m_count == kRing)
    {
        const uintptr_t oldest = m_pending[m_oldest];
        seam->WaitSync(oldest);
        seam->DeleteSync(oldest);
        m_oldest = (m_oldest + 1) % kRing;
        --m_count;
    }
    m_pending[(m_oldest + m_count) % kRing] = fence;
    ++m_count;
}
