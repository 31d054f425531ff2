// The result keys the frame sets of a database show, asked by the data manager before it drops
// results. The data model sits beneath the frame sets, so the frame set manager registers this
// walk with it.
#include "API/display/PZODataManagerResultKeys.h"

#include "API/data/PZODataManager.h"
#include "API/display/PZOFrameSet.h"
#include "API/display/PZOFrameSetManager.h"
#include "API/display/PZOViewServices.h"

void PZCollectResultKeysInUse(const PZDataManager& manager, const PZDatabase* database, PZIntPairArray& scalarKeys,
                              PZIntPairArray& vectorKeys)
{
    const PZViewServices& services = PZGetViewServices();
    const PZFrameSetManager* frameSets = services.GetFrameSetManager(services.GetDisplayManager(manager.GetOwner()));
    for (int i = 0; frameSets && i < frameSets->GetNumFrameSets(); ++i)
    {
        const PZFrameSet* frameSet = frameSets->GetFrameSet(i);
        if (!frameSet || frameSet->GetDatabase() != database)
            continue;
        frameSet->GetScalarResultIDsInUse(scalarKeys);
        frameSet->GetVectorResultIDsInUse(vectorKeys);
    }
}
