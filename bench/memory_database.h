// A database whose states are handed over from memory on their first load, for the benchmarks
// that build their models in the data model.
#pragma once

#include "API/data/PZODataState.h"
#include "API/data/PZODatabase.h"

#include <map>

class MemoryDatabase : public PZDatabase
{
public:
    bool AddState(int stateID, const PZDataStateRequest&, bool, PZProgress*) override
    {
        if (FindStateIndex(stateID) >= 0)
            return true;
        const auto found = prepared.find(stateID);
        return found != prepared.end() && AddStateObject(found->second) >= 0;
    }
    bool AddSets(const PZIntArray&) override { return true; }
    ~MemoryDatabase() override
    {
        for (auto& state : prepared)
            state.second->Release();
    }
    std::map<int, PZDataState*> prepared;
};
