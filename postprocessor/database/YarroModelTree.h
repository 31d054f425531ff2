// The model tree of the database manager: the superelement tree as model records (the top model
// first, as the reader delivers them) with the index from model id to position, and the queries
// over the tree by model id (ancestors, first-level models and descendants, element kinds,
// materials, names, cases and sets).
//
// It owns the models and their id index and needs nothing else: the MOD store a deletion writes
// to is handed in with the call, and set members in the library come from the library's static
// result state. The manager makes one tree, hands it to the collaborators that read models, and
// forwards its model-list members (the readers' PZYarroModelList interface among them) here.
//
// Cost: the models it owns plus one int per model id up to about eight times the model count
// (ids from a file far above that are found by a sorted lookup instead, 8 bytes a model).
// Finding a model by id is O(1) (O(log n) for sparse ids); queries over the models below a
// model are O(models x depth), every parent walk bounded by the model count.
#pragma once

#include "API/core/PZOTemplateArray.h"
#include "API/core/PZOArray.h"
#include "API/core/PZOMatrix.h"
#include "API/core/PZOString.h"

#include <utility>
#include <vector>

class PZIDNameArray;
class PZStringArray;
class PZYarroModFile;
class PZYarroModel;
class PZYarroResultCase;

class YarroModelTree
{
public:
    // Out of line: the models are complete only where they are freed.
    YarroModelTree();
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
    // Deletes every derived case with the user text from its model and the MOD store (see the
    // manager's member of the same name; -1 without a store).
    int DeleteUserCase(PZYarroModFile* mod, const PZString& name);
    int GetSetElementIndices(int model, int setId, PZIntArray* out) const;
    int GetSetNodeIndices(int model, int setId, PZIntArray* out) const;
    PZMatrix4 GetModelToModelMatrix(int from, int to, bool invert) const;

private:
    // Calls the test on every first-level model below m; true when any answers true.
    template <class Test>
    bool AnyFirstLevel(int m, Test test) const;

    PZAEX<PZYarroModel*, PZANRC<PZYarroModel*>> m_models;
    // Dense index by id when the ids are compact, else (id, position) pairs sorted by id.
    PZIntArray m_modelIndex;
    std::vector<std::pair<int, int>> m_sparseIndex;
};
