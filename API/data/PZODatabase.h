// One opened data source: its files, the reader that reads them, the metadata that says what
// they hold, its sets, the states loaded so far and the chosen displacement scale factors.
// The database implements the small access interface its states and sets use, and clears the
// back-pointer of every state it lets go, so no state keeps a pointer to a dead database.
// Cost at scale: lookups walk the loaded states and models linearly (a few hundred at most);
// Reload compares state names per loaded state against the state infos (states x infos).
#pragma once

#include "API/core/PZOArray.h"
#include "API/core/PZOError.h"
#include "API/core/PZOObject.h"
#include "API/core/PZOStringArray.h"
#include "API/core/PZOTemplateArray.h"
#include "API/core/PZOValueTypes.h"
#include "API/data/PZODatabaseAccess.h"

class PZDataFEMModel;
class PZDataStateInfo;
class PZDataResultInfo;
class PZIntPairArray;

// What AddState loads for one state. Null lists mean "none", except the model list, where
// null means every FEM model the metadata lists.
struct PZDataStateRequest
{
    const PZIntArray* modelIDs = nullptr;
    const PZIntPairArray* scalarKeys = nullptr;
    const PZIntPairArray* vectorKeys = nullptr;
    const PZIntPairArray* elementKeys = nullptr;
    const PZIntArray* displacementIDs = nullptr;
    const PZIntArray* transformationIDs = nullptr;
    const PZIntArray* visibilityIDs = nullptr;
    int option = 0;
    const PZIntArray* setIDs = nullptr;
};
class PZDataInterface;
class PZDataManager;
class PZDataSetManager;
class PZProgress;
struct PZBoundingBox;
class PZUbyteArray;

class PZDatabase : public PZObject, public PZErrorBase, public PZDatabaseAccess
{
public:
    PZDatabase();
    PZDatabase(const PZDatabase&) = delete;
    PZDatabase& operator=(const PZDatabase&) = delete;
    ~PZDatabase() override;

    virtual bool IsOpen() const;
    virtual bool Open(PZProgress* progress);
    virtual void Close();
    virtual bool Reload(PZProgress* progress);
    virtual bool UpdateMetaData(PZProgress* progress);
    // Makes sure the state holds the requested models, geometries and results, reading only
    // what is not in memory yet (everything when forced). A database without reader answers true.
    virtual bool AddState(int stateID, const PZDataStateRequest& request, bool force, PZProgress* progress);
    virtual bool AddStates(const PZIntArray& stateIDs, const PZDataStateRequest& request, bool force,
                           PZProgress* progress);
    virtual bool AddFirstState();
    virtual bool AddSets(const PZIntArray& setIDs);
    virtual bool RemoveAllStates();
    // Drops states only the database holds and results no frame set uses; always true.
    virtual bool RemoveUnusedData();

    int GetID() const { return m_id; }
    void SetID(int id) { m_id = id; }
    const PZString& GetName() const { return m_name; }
    void SetName(const PZString& name) { m_name = name; }
    const PZStringArray& GetFileNames() const { return m_fileNames; }
    void SetFileNames(const PZStringArray& names) { m_fileNames = names; }
    void SetFileName(const PZString& name);
    PZDataInterface* GetInterface() const { return m_reader; }
    void SetInterface(PZDataInterface* reader);
    PZDataManager* GetDataManager() const { return m_manager; }
    void SetDataManager(PZDataManager* manager) { m_manager = manager; }
    PZDatabaseMetaData* GetMetaData() const { return m_metaData; }
    PZDataSetManager* GetSetManager() const { return m_sets; }

    // The state list: each entry holds one reference and points back at this database.
    int GetNumStates() const override { return m_states.GetCount(); }
    PZDataState* GetState(int i) const override { return m_states[i]; }
    int AddStateObject(PZDataState* state);
    void RemoveState(int i);
    int FindStateIndex(int stateID) const;

    void SetDisplacementScale(float scale, int displacementID, const PZIntPair& vectorKey);
    float GetDisplacementScale(int displacementID) const;
    void ClearDisplacementScales();
    // Forgets the scale of one displacement result, so that it is computed again.
    void ClearDisplacementScale(int displacementID);

    // Appends each geometry once; an empty or null filter selects everything.
    bool GetGeometries(PZOArray<PZDataFEMGeometry*>& out, const PZIntArray* stateIDs = nullptr,
                       const PZIntArray* modelIDs = nullptr) const;
    PZDataFEMGeometry* FindGeometry(int geometryID) const;
    PZDataFEMModel* GetFEMModelByID(int stateID, int modelID) const;
    int GetNextFreeGeometryID() const;
    bool AreGeometryIDsUnique() const;
    // A negative geometry ID takes every model; here a given filter selects exactly its IDs.
    void GetFEMModelsByGeometry(int geometryID, PZOArray<PZDataFEMModel*>& out, const PZIntArray* stateIDs = nullptr,
                                const PZIntArray* modelIDs = nullptr) const;
    int FindStateWithMostParts(const PZIntArray* stateIDs, const PZIntArray* modelIDs, PZDataState** state) const;
    PZPartKey GetPartKeyOfStateWithMostParts(int runningIndex, const PZIntArray* stateIDs,
                                             const PZIntArray* modelIDs) const;
    // User ID of a node (type 1) or element (types 4 to 7) addressed by (geometry ID, part ID,
    // item index) in the key's part index, part ID and item index; -1 otherwise.
    int GetItemUserID(int itemType, const PZPartItemKey& key) const;
    bool GetElementVisibilityMask(int visibilityID, const PZIntArray* stateIDs, const PZDataFEMGeometry* geometry,
                                  int partIndex, PZUbyteArray& mask) const;
    bool GetBoundingBox(PZBoundingBox& box, int displacementID, int transformationID) const;
    bool CreateVectorResult(int displacementID, bool keepDisplacement, bool replace);

    bool OpenFileOnDisk();
    bool CloseFileOnDisk();

    // PZDatabaseAccess
    const PZDatabaseMetaData* GetMetaDataRecords() const override { return m_metaData; }
    PZDataFEMGeometry* FindGeometryByID(int geometryID) const override { return FindGeometry(geometryID); }

protected:
    // Progress lines go to the owner's information handler when its debug output is on.
    void DebugInfo(const char* format, ...) const __attribute__((format(printf, 2, 3)));
    void ApplyDefaultDisplacementScales();
    bool ReadMetaData(PZProgress* progress, const PZString& location);
    void MapStatesToMetaData(const PZStringArray& names);

private:
    void LetGoOfState(PZDataState* state);
    struct StateLoad;
    const PZDataStateInfo* FindStateInfoForAdd(int stateID);
    PZDataState* FindOrCreateState(int stateID);
    bool LoadModel(StateLoad& load, int modelID);
    bool LoadGeometry(StateLoad& load, int geometryID, int total);
    int PrepareKeyed(const StateLoad& load, const PZDataResultInfo* info, const PZIntPair& key, int code,
                     const char* kind, bool held);
    bool CheckSection(const PZDataResultInfo& info, const PZIntPair& key, int code);
    bool LoadScalars(StateLoad& load);
    bool LoadVectors(StateLoad& load);
    bool LoadElementResults(StateLoad& load);
    bool LoadDisplacements(StateLoad& load);
    bool LoadTransformations(StateLoad& load);
    bool LoadVisibilities(StateLoad& load);

    int m_id = -1;
    PZString m_name;
    PZStringArray m_fileNames;
    PZDataInterface* m_reader = nullptr;
    PZDataManager* m_manager = nullptr;
    PZDatabaseMetaData* m_metaData = nullptr;
    PZDataSetManager* m_sets = nullptr;
    PZOArray<PZDataState*> m_states;
    PZIntArray m_scaleIDs;
    PZFloatArray m_scales;
    int m_lastStateInfoIndex = -2;
};
