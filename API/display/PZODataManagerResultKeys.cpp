// The result keys the frame sets of a database show, asked by the data manager before it drops
// results. Defined with the display model because it walks the frame sets.
#include "data/PZODataManager.h"

#include "view/PZOAPIInstance.h"
#include "view/PZODisplayManager.h"
#include "display/PZOFrameSet.h"
#include "display/PZOFrameSetManager.h"

void PZDataManager::GetResultKeysInUse(const PZDatabase* database, PZIntPairArray& scalarKeys,
                                       PZIntPairArray& vectorKeys) const
{
    const PZDisplayManager* display = m_owner ? m_owner->GetDisplayManager() : nullptr;
    const PZFrameSetManager* frameSets = display ? display->GetFrameSetManager() : nullptr;
    for (int i = 0; frameSets && i < frameSets->GetNumFrameSets(); ++i)
    {
        const PZFrameSet* frameSet = frameSets->GetFrameSet(i);
        if (!frameSet || frameSet->GetDatabase() != database)
            continue;
        frameSet->GetScalarResultIDsInUse(scalarKeys);
        frameSet->GetVectorResultIDsInUse(vectorKeys);
    }
}
