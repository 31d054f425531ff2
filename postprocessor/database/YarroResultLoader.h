// The result loading of the database manager: the dispatcher and the per-key loaders that put
// one result key of one case into the FEM model of a first-level model in a library state, the
// value readers behind them (element-node, element-average, averaged nodal, result-point,
// surface-load, nodal vector, user vector, generic and displacement values), the single-item
// readers of graphs, listings and labels, and the node-averaging question.
//
// It holds the one setting only this work reads: whether the element loop reads a model's
// elements in one pass or element by element. Everything else it reads through the manager it
// belongs to (models, reader, MOD store, key tables, display state, set scope): that state is
// shared with the opening, the user cases and the model tree. The manager makes one loader and
// forwards its public result members to it; the argument structs stay the manager's.
//
// Its members are defined by area: the dispatcher and the active viewport's result here
// (YarroResultLoader.cpp), the per-key loaders (YarroResultLoaders.cpp), the element loop
// (YarroElementReaders.cpp), the node-based readers (YarroNodalReaders.cpp), the single items
// (YarroSingleValueReaders.cpp) and the node-averaging question (YarroNodeAveraging.cpp).
//
// Cost: no data of its own beyond the flag and the manager reference. A load reads one raw block
// of the model's elements (the whole model in one pass, one element at a time otherwise) or one
// raw array of its nodes beside the library result it fills; nodal averaging adds per-node
// scratch (YarroNodeAveraging.h). Time is linear in the elements (nodes) read per first-level
// model and key.
#pragma once

#include "postprocessor/database/PZYarroDatabaseManager.h"

class YarroResultLoader
{
public:
    using ResultRead = PZYarroDatabaseManager::ResultRead;
    using ResultOutput = PZYarroDatabaseManager::ResultOutput;
    using ResultLoad = PZYarroDatabaseManager::ResultLoad;
    // A per-key loader of this class; the manager names the same loaders in its own interface.
    using Loader = bool (YarroResultLoader::*)(const ResultLoad&);

    YarroResultLoader(PZYarroDatabaseManager& manager, const YarroDatabaseParts& database)
        : m_manager(manager), m_database(database)
    {}
    YarroResultLoader(const YarroResultLoader&) = delete;
    YarroResultLoader& operator=(const YarroResultLoader&) = delete;

    // --- the result of the active viewport (see the manager's members of the same names) ---
    bool LoadViewResult(int caseId, int resultKey, const PZYarroEvaluationSettings& settings);
    bool SelectResult(int caseId, int resultKey, bool force);
    void ReselectCurrentResult();
    const PZIntArray* GetViewportSetScopeList(int viewport, int modelId, bool nodes, PZIntArray& list);
    bool LoadResult(int stateId, int viewModelId, const PZIntArray& firstLevelIds, int caseFilter, int resultKey,
                    int viewport, const PZYarroEvaluationSettings& settings, int referenceKey, float factor);
    bool EndAnimation(int viewport);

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
    bool ReadNodalVectorValues(const ResultRead& read, const ResultOutput& out);
    bool ReadUserVectorValues(const ResultRead& read, const ResultOutput& out);
    bool ReadNodalValues(const ResultRead& read, const ResultOutput& out);
    bool ReadGenericValues(const ResultRead& read, const ResultOutput& out);
    bool ReadDisplacementValues(const ResultRead& read, const ResultOutput& out);
    void SetBatchElementReads(bool on) { m_batchElementReads = on; }

    // --- single items ---
    float GetNodeValue(int node, int viewModelId, int modelId, int resultKey,
                       const PZYarroEvaluationSettings& settings, bool averageOverAll);
    float GetElementValue(int element, int viewModelId, int modelId, int resultKey,
                          const PZYarroEvaluationSettings& settings);
    bool ReadBeamForceValues(int element, int modelId, int resultKey, const PZYarroEvaluationSettings& settings,
                             PZFloatArray& out);
    bool CanAverageAtNode(int node, int stateId, int modelId, PZYarroResultCase* resultCase, int attribute,
                          int component, const PZYarroEvaluationSettings& settings) const;

private:
    PZYarroDatabaseManager& m_manager;
    const YarroDatabaseParts& m_database;
    // Whether the element loop reads all elements in one pass (else element by element).
    bool m_batchElementReads = true;
};
