// The *TROVIKGEOMETRY block: which indexed face set and element blocks make up the geometry,
// step by step. A step (1-based number) is in effect from the state whose index is its number
// minus 1 up to the next step; every step has a name, a time, a state ID and a geometry ID.
// Items of a step number its face set blocks first and its element blocks after them.
//
// ASCII: "%STEP n" lines open steps (lines before the first belong to step 1; a "%STEP" straight
// after another renumbers it), "%STEPNAME", "%STEPTIME", "%GEOMETRY_ID", "%INDEXEDFACESET" and
// "%ELEMENTS" switch what the following ID lines list. Binary: a 100-byte header, then per step
// a 112-byte step header and its element and face set block IDs.
// Cost: a few bytes per step and 4 per listed block; state look-ups are O(log steps).
#pragma once

#include "API/core/PZOTemplateArray.h"
#include "API/pzf/PZOPZFBlock.h"

#include <cfloat>

struct PZFGeometryStep
{
    int32_t stepNumber = -1;
    PZString name;
    float time = FLT_MAX;
    int32_t stateID = -1;
    int32_t geometryID = -1;
    PZIntArray ifsBlockIDs;
    PZIntArray elementBlockIDs;
};

class PZFTrovikGeometryBlock : public PZFStepBlockBase
{
public:
    PZFTrovikGeometryBlock(PZFParser* parser, int id);

    PZString GetDumpText() override;
    bool CheckReferences() override;
    bool ParseBlock() override;
    bool ReadBlock() override;
    bool WriteBlock() override;
    int GetNumItems() override;
    void FreeBlock() override;
    int GetNumSteps() override { return m_steps.GetCount(); }
    int GetStepNumberAt(int position) override { return m_steps[position]->stepNumber; }
    void* GetStepAt(int position) override { return m_steps[position]; }

    // Takes the record (also when it fails: a refused record is deleted).
    bool AddStep(PZFGeometryStep* step);
    PZFGeometryStep* GetStep(int position) { return m_steps[position]; }
    static int GetGeometryID(const PZFGeometryStep& step)
    {
        return step.geometryID >= 0 ? step.geometryID : step.stepNumber;
    }

    int GetStepIndexForState(int stateIndex);
    int GetStepNumIFSBlocks(int position) const;
    int GetStepNumElementBlocks(int position) const;
    int GetStepIFSBlockID(int stateIndex, int item);
    int GetStepElementBlockID(int stateIndex, int item);
    int GetItemNodeBlockID(int stateIndex, int item);
    void FreeItem(int stateIndex, int item);
    int GetMaxStepItems(int* position) const;
    PZString GetItemName(int item, int position);
    int GetItemPartID(int item, int position);
    bool GetItemColor(int item, int position, PZVector* color);

    PZString GetName() const { return m_name.IsBlank() ? m_description : m_name; }
    void SetName(const PZString& name) { m_name = name; }
    int GetDescriptionBlockID() const { return m_descriptionID; }
    void GetGeometryIDs(PZIntArray* ids) const;
    int GetGeometryIDOfElementBlock(int elementBlockID) const;

private:
    bool ParseASCII();
    bool ParseLine(const PZString& line, PZFGeometryStep*& current, bool& fresh);
    bool SortSteps();
    // The step of this number in steps sorted by number (binary search), or null.
    PZFGeometryStep* FindSortedStep(int number);
    bool ParseBinary();
    bool ReadASCII();
    bool ReadBinary();
    bool ReadBinaryStep(PZFGeometryStep* step);
    void CheckGeometryIDs();
    PZFBlock* FindItemBlock(int position, int item);

    PZString m_name;
    PZString m_description;
    int32_t m_descriptionID = 0;
    PZAEX<PZFGeometryStep*, PZANRC<PZFGeometryStep*>> m_steps;
    bool m_stateIDs = false;
    bool m_geometryIDs = false;
};
