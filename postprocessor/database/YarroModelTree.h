// The model tree of the database manager: the superelement tree as model records (the top model
// first, as the reader delivers them) with the index from model id to position, the queries over
// the tree by model id (ancestors, first-level models and descendants, element kinds, materials,
// names, cases and sets), the selection of a model into the active view with the library's
// static result state and view case, and the run, case and occurrence texts of the active
// view's cases.
//
// It holds the models and their id index: only this work reads them directly; everyone else
// asks through the manager, which forwards its model-list members (the readers' PZYarroModelList
// interface among them) here. The reader, the MOD store, the key tables, the display state and
// the extra-model transformation are shared with the opening and the other collaborators and
// read through the manager it belongs to. The manager makes one tree and forwards to it.
//
// Its members are defined by area: the queries here (YarroModelTree.cpp), the list and index
// (YarroModelRecords.cpp), the selection (YarroModelSelection.cpp), the case texts
// (YarroCaseTexts.cpp).
//
// Cost: the models it owns plus one int per model id up to about eight times the model count
// (ids from a file far above that are found by a sorted lookup instead, 8 bytes a model).
// Finding a model by id is O(1) (O(log n) for sparse ids); queries over the models below a
// model are O(models x depth), every parent walk bounded by the model count.
#pragma once

#include "postprocessor/database/PZYarroDatabaseManager.h"

#include <utility>
#include <vector>

class YarroModelTree
{
public:
    // Out of line: the models are complete only where they are freed.
    explicit YarroModelTree(PZYarroDatabaseManager& manager);
    ~YarroModelTree();
    YarroModelTree(const YarroModelTree&) = delete;
    YarroModelTree& operator=(const YarroModelTree&) = delete;

    // --- the model list (see the manager's members of the same names) ---
    bool AddModel(PZYarroModel* model);
    void RemoveAllModels();
    int GetModelCount() const { return m_models.GetCount(); }
    bool RebuildModelIndex();
    void RollUpCounts();
    int GetModelIndex(int id) const;
    PZYarroModel* GetModel(int id) const;
    PZYarroModel* GetModelAt(int position) const;

    // --- queries over the tree ---
    bool IsAncestor(int a, int b) const;
    bool GetFirstLevelModels(int m, PZIntArray* out) const;
    bool GetDescendantModels(int m, PZIntArray* out) const;
    bool GetElementTypes(int m, PZIntArray* out) const;
    bool GetMaterials(int m, PZIDNameArray* out) const;
    int GetMaxLayerCount(int m) const;
    bool HasBeamElements(int m) const;
    bool HasTrussElements(int m) const;
    bool HasShellElements(int m) const;
    bool HasMembraneElements(int m) const;
    bool HasSecondOrderMembranes(int m) const;
    bool HasSecondOrderShells(int m) const;
    bool HasShellsOutsideCurvedSet(int m) const;
    bool HasCurvedSetShells(int m) const;
    bool HasLayeredShellElements(int m) const;
    bool HasSolidElements(int m) const;
    int FindModelIdByName(const PZString& name, bool firstLevelOnly) const;
    bool GetModelNames(PZStringArray* out, int level) const;
    PZYarroResultCase* GetResultCase(int m, int caseId) const;
    int FindCaseNumberByName(int m, const PZString& name) const;
    bool HasCombinationWithComplexSource(int m, int caseId) const;
    bool HasCaseTransformation(int m, int caseId) const;
    int DeleteUserCase(const PZString& name);
    int GetSetElementIndices(int model, int setId, PZIntArray* out) const;
    int GetSetNodeIndices(int model, int setId, PZIntArray* out) const;

    // --- model selection ---
    bool SelectModel(int modelId);
    PZDataState* GetResultState(int stateId);
    void ApplyExtraModelTransformation();
    const PZIntArray* GetResultPointFilter(int viewportId) const;
    int GetViewportSetElements(int viewId, int modelId, PZIntArray* out) const;
    int GetViewportSetNodes(int viewId, int modelId, PZIntArray* out) const;

    // --- case texts of the active view's model ---
    PZString GetRunText(int caseId) const;
    PZString GetCaseText(int caseId) const;
    PZString GetOccurrenceText(int caseId) const;

private:
    // Calls the test on every first-level model below m; true when any answers true.
    template <class Test>
    bool AnyFirstLevel(int m, Test test) const;

    PZYarroDatabaseManager& m_manager;
    PZAEX<PZYarroModel*, PZANRC<PZYarroModel*>> m_models;
    // Dense index by id when the ids are compact, else (id, position) pairs sorted by id.
    PZIntArray m_modelIndex;
    std::vector<std::pair<int, int>> m_sparseIndex;
};
