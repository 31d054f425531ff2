// The data manager's question which result keys the frame sets of a database use, answered by
// the display model (registered with PZDataManager::SetResultKeysInUseWalk).
#pragma once

class PZDataManager;
class PZDatabase;
class PZIntPairArray;

void PZCollectResultKeysInUse(const PZDataManager& manager, const PZDatabase* database, PZIntPairArray& scalarKeys,
                              PZIntPairArray& vectorKeys);
