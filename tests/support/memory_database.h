// A database whose states come from memory, and an information handler that keeps its lines:
// the fixtures of tests that generate display models without files.
#pragma once

#include "data/PZODataState.h"
#include "data/PZODatabase.h"
#include "files/PZOInfoHandler.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

class RecordingInfoHandler : public PZInfoHandler
{
public:
    void Output(int, const PZString& text) override { lines.push_back(~text); }
    // Lines holding the piece.
    int Count(const std::string& piece) const
    {
        return int(std::count_if(lines.begin(), lines.end(),
                                 [&](const std::string& line) { return line.find(piece) != std::string::npos; }));
    }
    std::vector<std::string> lines;
};

// Each prepared state (one reference each, released with the database) is handed over on its
// first load; a state ID in failing makes the load fail.
class MemoryDatabase : public PZDatabase
{
public:
    bool AddState(int stateID, const PZDataStateRequest&, bool, PZProgress*) override
    {
        ++loads;
        if (failing.count(stateID))
            return SetError(PZ_LOCATION, 1101, "cannot read state %d", stateID);
        if (FindStateIndex(stateID) >= 0)
            return true;
        const auto found = prepared.find(stateID);
        return found != prepared.end() && AddStateObject(found->second) >= 0;
    }
    bool AddStates(const PZIntArray& ids, const PZDataStateRequest& request, bool force, PZProgress* progress) override
    {
        for (int i = 0; i < ids.GetCount(); ++i)
            if (!AddState(ids[i], request, force, progress))
                return false;
        return true;
    }
    bool AddSets(const PZIntArray&) override { return true; }
    ~MemoryDatabase() override
    {
        for (auto& state : prepared)
            state.second->Release();
    }
    std::map<int, PZDataState*> prepared;
    std::set<int> failing;
    int loads = 0;
};
