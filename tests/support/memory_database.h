// A database whose states come from memory, one that loads nothing, and an information handler
// that keeps its lines: the fixtures of tests that make display models without files.
#pragma once

#include "API/data/PZODataFEMGeometry.h"
#include "API/data/PZODataFEMModel.h"
#include "API/data/PZODataResults.h"
#include "API/data/PZODataState.h"
#include "API/data/PZODatabase.h"
#include "API/files/PZOInfoHandler.h"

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
    // Lines that are the text and nothing more.
    int CountExact(const std::string& text) const { return int(std::count(lines.begin(), lines.end(), text)); }
    // Lines that begin with the start.
    int CountStarting(const std::string& start) const
    {
        return int(std::count_if(lines.begin(), lines.end(),
                                 [&](const std::string& line) { return line.rfind(start, 0) == 0; }));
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

// Every load succeeds without adding a state: for frames that are handed their data states.
class NoLoadDatabase : public PZDatabase
{
public:
    bool AddState(int, const PZDataStateRequest&, bool, PZProgress*) override { return true; }
    bool AddStates(const PZIntArray&, const PZDataStateRequest&, bool, PZProgress*) override { return true; }
    bool AddSets(const PZIntArray&) override { return true; }
};

// FEM model 0 over the geometry.
inline PZDataFEMModel* NewFEMModel(PZDataFEMGeometry* geometry)
{
    auto* model = new PZDataFEMModel;
    model->SetID(0);
    model->SetGeometry(geometry);
    return model;
}

// Scalar result (id, no section) of the geometry's first part: the values under the mapping.
inline PZDataScalarResult* NewFirstPartScalar(int id, int mapping, const std::vector<float>& values)
{
    auto* part = new PZDataPartScalarResult;
    part->SetMapping(mapping);
    for (float v : values)
        part->AddResult(v);
    auto* scalar = new PZDataScalarResult;
    scalar->SetKey(id, -1);
    scalar->SetPartResult(0, part);
    return scalar;
}

// A state of the one model with one reference, which the caller or MemoryDatabase::prepared holds.
inline PZDataState* NewHeldState(int id, PZDataFEMModel* model)
{
    auto* state = new PZDataState;
    state->AddRef();
    state->SetID(id);
    state->AddFEMModel(model);
    return state;
}
