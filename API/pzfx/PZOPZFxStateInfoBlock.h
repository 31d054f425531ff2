// The state info block of a PZFx database (type 10, "StateInfo"): one definition per state (ID,
// name, reference value and its kind, parent and group flag) with the export information its
// geometry was written with (polygon model, visible parts only, first-order nodes only, the
// visible sets and a flag word per part: bit 0 visible, bit 1 drawn as outline).
// Reference values that are "Undefined", NaN or infinite read as undefined (FLT_MAX).
// Cost: a few records per state; FindState walks the definitions.
#pragma once

#include "API/core/PZOArray.h"
#include "API/core/PZOString.h"
#include "API/pzfx/PZOPZFxBlocks.h"

#include <cfloat>
#include <memory>
#include <vector>

struct PZFxStateDefinition
{
    int ID = -1;
    PZString Name;
    float RefValue = FLT_MAX;
    int RefType = 0;   // 0 time, 1 frequency, 2 load case, 3 other
    int ParentID = -1;
    bool Group = false;
    bool PolygonModel = true;
    bool VisiblePartsOnly = false;
    bool FirstOrderNodesOnly = false;
    PZIntArray VisibleSetIDs;
    PZIntArray PartFlags;
};

// "Time", "Frequency", "LoadCase", "Other"; "Unknown" for other codes.
PZString PZFxRefTypeName(int type);
// Upper-cased "TIME" 0, "FREQUENCY" 1, "LOADCASE" 2; any other text 3.
int PZFxRefTypeFromText(const PZString& text);

class PZFxStateInfoBlock : public PZFxBlock
{
public:
    PZFxStateInfoBlock(PZFxDatabase* database, int id);
    ~PZFxStateInfoBlock() override;

    // Definitions added before a read stay; the read ones follow them.
    bool ReadBlock() override;
    bool WriteBlock() override;
    // Deletes the definitions, so a later read gives each once.
    void FreeBlock() override;

    int GetNumStates() const { return int(m_states.size()); }
    PZFxStateDefinition* GetState(int index) const;
    PZFxStateDefinition* FindState(int stateID) const;
    // Takes the definition.
    bool AddState(PZFxStateDefinition* state);

private:
    std::vector<std::unique_ptr<PZFxStateDefinition>> m_states;
};
