// What the readers need of the model list they fill and read from: append the models read, walk
// them, find one by id, the case of a model by its ID (a user-scaled case is read through its
// source case), and the path of the open database (the MOD store's paths follow it). The
// database manager, a layer above, is that list and hands itself to the readers.
#pragma once

class PZString;
class PZYarroModel;
class PZYarroResultCase;

class PZYarroModelList
{
public:
    virtual ~PZYarroModelList() = default;

    virtual int GetModelCount() const = 0;
    virtual PZYarroModel* GetModelAt(int position) const = 0;
    // The model with the id; null when none.
    virtual PZYarroModel* GetModel(int id) const = 0;
    // Takes the model (false when the list cannot grow: the model stays the caller's).
    virtual bool AddModel(PZYarroModel* model) = 0;
    // The case with the ID from the first first-level model below m that has it; null if none.
    virtual PZYarroResultCase* GetResultCase(int m, int caseId) const = 0;
    // "" when none is open.
    virtual const PZString& GetDatabaseName() const = 0;
};
