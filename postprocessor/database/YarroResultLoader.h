// The result loading of the open database: the dispatcher and the per-key loaders that put one
// result key of one case into the FEM model of a first-level model in a library state, the
// value readers behind them (element-node, element-average, averaged nodal, result-point,
// surface-load, nodal vector, user vector, generic and displacement values) and the
// single-item readers of graphs, listings and labels.
//
// It holds the one setting only this work reads: whether the element loop reads a model's
// elements in one pass or element by element. It is handed the parts of the open database it
// reads (YarroDatabaseParts.h: models, reader, MOD store, model list, key tables, the viewports'
// set scope) and the scan readers (YarroScanIndexTexts.h) for the MISC and SCANINDEX values,
// never the manager. The manager makes one and forwards its public result members to it; the
// active viewport's entry (LoadViewResult), the way back from an animation and the selection
// are the manager's own, as are a node's value and the node-averaging question, which it asks
// of a node value reader (YarroNodeValueReader.h) over this loader.
//
// Its members are in YarroResultLoader.cpp; the element loops they run are beside the raw
// element reader (YarroElementReaders.h), the averaging of element-node values in
// YarroNodeAveraging.h, and the node value reader of listings and labels in
// YarroNodeValueReader.h.
//
// Cost: no data of its own beyond the flag and two references. A load reads one raw block
// of the model's elements (the whole model in one pass, one element at a time otherwise) or one
// raw array of its nodes beside the library result it fills; nodal averaging adds per-node
// scratch (YarroNodeAveraging.h). Time is linear in the elements (nodes) read per first-level
// model and key.
#pragma once

#include "postprocessor/database/YarroDatabaseParts.h"
#include "postprocessor/database/YarroResultArguments.h"
#include "API/core/PZOArray.h"

class PZDataFEMModel;
class PZFloatArray;
class PZYarroResultCase;
class YarroScanIndexTexts;
struct PZYarroEvaluationSettings;

class YarroResultLoader
{
public:
    using ResultRead = YarroResultRead;
    using ResultOutput = YarroResultOutput;
    using ResultLoad = YarroResultLoad;
    // A per-key loader of this class; the manager names the same loaders in its own interface.
    using Loader = bool (YarroResultLoader::*)(const ResultLoad&);

    YarroResultLoader(const YarroDatabaseParts& database, YarroScanIndexTexts& scanIndexTexts)
        : m_database(database), m_scanIndexTexts(scanIndexTexts)
    {}
    YarroResultLoader(const YarroResultLoader&) = delete;
    YarroResultLoader& operator=(const YarroResultLoader&) = delete;

    // The parts of the open database it reads (the node value reader reads through them too).
    const YarroDatabaseParts& GetDatabaseParts() const { return m_database; }

    // --- the dispatcher and the set scope (see the manager's members of the same names) ---
    const PZIntArray* GetViewportSetScopeList(int viewport, int modelId, bool nodes, PZIntArray& list);
    bool LoadResult(int stateId, int viewModelId, const PZIntArray& firstLevelIds, int caseFilter, int resultKey,
                    int viewport, const PZYarroEvaluationSettings& settings, int referenceKey, float factor);

    // --- the per-key and per-case loaders ---
    bool LoadResultPointResult(const ResultLoad& load);
    bool LoadElementResult(const ResultLoad& load);
    bool LoadNodalAveragedResult(const ResultLoad& load);
    bool LoadElementAverageResult(const ResultLoad& load);
    bool LoadNodalVectorResult(const ResultLoad& load);
    bool LoadElementMiscResult(const ResultLoad& load);
    bool LoadNodalScanIndexResult(const ResultLoad& load);
    bool LoadElementAverageMiscResult(const ResultLoad& load);
    bool LoadSurfaceLoadResult(const ResultLoad& load);
    bool LoadGenericResult(const ResultLoad& load);
    // The loader of (attribute, position), null when none.
    Loader GetResultLoader(int attribute, int position, int caseId, int modelId) const;
    bool LoadDisplacementVectors(const ResultLoad& load, int caseId);
    bool ReadCaseDisplacements(const ResultLoad& load, PZYarroResultCase& resultCase, PZDataFEMModel& femModel, int id);
    bool LoadCaseTransformation(const ResultLoad& load, int caseId);

    // --- the value readers ---
    bool ReadElementValues(const ResultRead& read, const ResultOutput& out);
    bool ReadElementAverageValues(const ResultRead& read, const ResultOutput& out);
    bool ReadNodalAveragedValues(const ResultRead& read, const ResultOutput& out);
    bool ReadResultPointValues(const ResultRead& read, const ResultOutput& out);
    bool ReadSurfaceLoadValues(const ResultRead& read, const ResultOutput& out);
    bool ReadNodalVectorValues(const ResultRead& read, const ResultOutput& out) const;
    bool ReadUserVectorValues(const ResultRead& read, const ResultOutput& out);
    bool ReadNodalValues(const ResultRead& read, const ResultOutput& out);
    bool ReadGenericValues(const ResultRead& read, const ResultOutput& out);
    bool ReadDisplacementValues(const ResultRead& read, const ResultOutput& out);
    void SetBatchElementReads(bool on) { m_batchElementReads = on; }

    // --- single items ---
    float GetElementValue(int element, int viewModelId, int modelId, int resultKey,
                          const PZYarroEvaluationSettings& settings);
    bool ReadBeamForceValues(int element, int modelId, int resultKey, const PZYarroEvaluationSettings& settings,
                             PZFloatArray& out);

private:
    const YarroDatabaseParts& m_database;
    YarroScanIndexTexts& m_scanIndexTexts;
    // Whether the element loop reads all elements in one pass (else element by element).
    bool m_batchElementReads = true;
};
