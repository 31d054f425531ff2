// The manager of the one results database a document has open, in the form the results access
// needs of it: the superelement tree as model records (the top model first, as the reader
// delivers them), an index from model id to position, the database's name, and the queries
// over the tree by model id.
//
// Memory: the models it owns plus one int per model id up to the largest. Finding a model by id
// is O(1) after RebuildModelIndex; queries over the models below a model are O(models x depth).
#pragma once

#include "core/PZOArray.h"
#include "core/PZOString.h"
#include "core/PZOTemplateArray.h"

class PZYarroModel;
class PZYarroResultCase;

class PZYarroDatabaseManager
{
public:
    PZYarroDatabaseManager();
    PZYarroDatabaseManager(const PZYarroDatabaseManager&) = delete;
    PZYarroDatabaseManager& operator=(const PZYarroDatabaseManager&) = delete;
    ~PZYarroDatabaseManager();

    // The path of the open results database; "" when none is open.
    const PZString& GetDatabaseName() const { return m_databaseName; }
    void SetDatabaseName(const PZString& name) { m_databaseName = name; }

    // Takes the model (false when the list cannot grow: the model stays the caller's). The id
    // index is not updated until RebuildModelIndex.
    bool AddModel(PZYarroModel* model);
    // Frees every model and empties the index.
    void RemoveAllModels();
    int GetModelCount() const { return m_models.GetCount(); }
    // Sizes the index to the largest model id + 1, -1 for ids no model has. False when an id is
    // negative or above 16777216, or the index cannot be sized (then no model is found by id).
    bool RebuildModelIndex();

    // Position of the model with the id, -1 when none.
    int GetModelIndex(int id) const;
    PZYarroModel* GetModel(int id) const;
    PZYarroModel* GetModelAt(int position) const;

    // Whether b is an ancestor of a: false when a equals b or a is unknown; the walk up the
    // parent chain stops at an unknown id.
    bool IsAncestor(int a, int b) const;
    // Appends m when it is a first-level model, else every first-level model below m in model
    // order. False when m is unknown or out is missing.
    bool GetFirstLevelModels(int m, PZIntArray* out) const;
    // The case with the ID from the first first-level model below m that has it; null if none.
    PZYarroResultCase* GetResultCase(int m, int caseId) const;

private:
    PZString m_databaseName;
    PZAEX<PZYarroModel*, PZANRC<PZYarroModel*>> m_models;
    PZIntArray m_modelIndex;
};
