// The result keys the frame sets of a database show, asked by the data manager before it drops
// results. Defined with the display model because it walks the frame sets.
#include "data/PZODataManager.h"

#include "display/PZOFrameSet.h"
#include "display/PZOFrameSetManager.h"
#include "display/PZOViewServices.h"

void PZDataManager::GetResultKeysInUse(const PZDatabase* database, PZIntPairArray& scalarKeys,
                                       PZIntPairArray& vectorKeys) const
{
    const PZViewServices& services = PZGetViewServices();
    const PZFrameSetManager* frameSets = services.GetFrameSetManager(services.GetDisplayManager(m_owner));
    for (int i = 0; frameSets && i < frameSets->GetNumFrameSets(); ++i)
    {
        const PZFrameSet* frameSet = frameSets->GetFrameSet(i);
        if (!frameSet || frameSet->GetDatabase() != database)
            continue;
        frameSet->GetScalarResultIDsInUse(scalarKeys);
        frameSet->GetVectorResultIDsInUse(vectorKeys);
    }
}
