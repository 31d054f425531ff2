#include "API/display/PZOFrameSetManager.h"

#include "API/data/PZODataManager.h"
#include "API/display/PZODataManagerResultKeys.h"

#include "API/core/PZOTrace.h"
#include "API/display/PZOFrame.h"
#include "API/display/PZOFrameGenerator.h"
#include "API/display/PZOFrameSet.h"
#include "API/display/PZOPart.h"

PZFrameSetManager::PZFrameSetManager(PZDisplayManager* owner) : m_owner(owner)
{
    SetClassName("PZFrameSetManager");
    m_frameSets.SetParent(this);
    PZDataManager::SetResultKeysInUseWalk(&PZCollectResultKeysInUse);
}

PZFrameSetManager::~PZFrameSetManager() { m_frameSets.SetSize(0); }

void PZFrameSetManager::Dump()
{
    PZTrace(">>>>PZFrameSetManager");
    PZTrace(">>>>------------------------------------");
    PZTrace("Dumping m_apFrameSets");
    for (int i = 0; i < m_frameSets.GetCount(); ++i)
        if (m_frameSets[i])
            m_frameSets[i]->Dump();
}

int PZFrameSetManager::AddFrameSet(PZFrameSet* frameSet)
{
    const int index = m_frameSets.Add(frameSet);
    if (index < 0)
        SetAllocationError(PZ_LOCATION);
    return index;
}

void PZFrameSetManager::SetPickHandler(PZPickHandler handler, int userValue, void* userObject)
{
    m_pickHandler = handler;
    m_pickValue = handler ? userValue : 0;
    m_pickObject = handler ? userObject : nullptr;
}

int PZFrameSetManager::NotifyPick(PZPickNotification* notification)
{
    return m_pickHandler ? m_pickHandler(notification, m_pickValue, m_pickObject) : 0;
}

void PZFrameSetManager::OnDisplacementResultChanged(int displacementResultID)
{
    if (displacementResultID < 0)
        return;
    for (int i = 0; i < m_frameSets.GetCount(); ++i)
    {
        PZFrameSet* frameSet = m_frameSets[i];
        const PZFrameGenerator* generator = frameSet ? frameSet->GetFrameGenerator() : nullptr;
        if (generator && generator->GetDisplacementResultID() == displacementResultID)
            frameSet->SetFramesUpToDate(false);
    }
}

PZPart* PZFrameSetManager::FindPartInOtherFrameSets(const PZFrameGenerator* generator, int stateID,
                                                    int dataPartID) const
{
    for (int i = 0; i < m_frameSets.GetCount(); ++i)
    {
        const PZFrameSet* frameSet = m_frameSets[i];
        const PZFrameGenerator* other = frameSet ? frameSet->GetFrameGenerator() : nullptr;
        if (!other || other == generator || (generator && !other->HasSameFEMModelIDs(*generator)))
            continue;
        for (int f = 0; f < frameSet->GetNumFrames(); ++f)
        {
            const PZFrame* frame = frameSet->GetFrame(f);
            if (!frame || frame->GetStateID() != stateID)
                continue;
            if (PZPart* part = frame->FindPart(dataPartID))
                return part;
        }
    }
    return nullptr;
}
