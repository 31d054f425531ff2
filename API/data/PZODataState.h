// One result state of a database (a load case, time step or frequency): the FEM models loaded
// for it, held by reference count, and queries that span them: parts by a running index over
// the models' geometries, each part's share of a result, value ranges, bounding boxes, counts.
// Every lookup answers null or -1 when something is missing; none fails.
//
// Cost at scale: a state holds a handful of models; the running part index walks the models
// (O(models)), per-part lookups walk the model's short result lists; counts and ranges are sums
// over the models of values the geometries and results keep.
#pragma once

#include "API/core/PZOArray.h"
#include "API/core/PZOObject.h"
#include "API/core/PZOTemplateArray.h"
#include "API/core/PZOValueTypes.h"

struct PZBoundingBox;
class PZDatabaseAccess;
class PZDataElementResult;
class PZDataFEMGeometry;
class PZDataFEMModel;
class PZDataFEMPart;
class PZDataPartDisplacements;
class PZDataPartElementResult;
class PZDataPartScalarResult;
class PZDataPartVectorResult;
class PZDataPartVisibilityResult;
class PZDataStateInfo;
class PZIntPairArray;
struct PZMatrix4;

class PZDataState : public PZRefCountClass
{
public:
    PZDataState();
    ~PZDataState() override;
    PZDataState(const PZDataState&) = delete;
    PZDataState& operator=(const PZDataState&) = delete;

    int GetID() const { return m_id; }
    static int GetID(const PZDataState* state) { return state ? state->m_id : -1; }
    void SetID(int id) { m_id = id; }
    PZDatabaseAccess* GetDatabase() const { return m_database; }
    void SetDatabase(PZDatabaseAccess* database) { m_database = database; }
    // The state info with this state's ID in the database's metadata, or null.
    const PZDataStateInfo* GetStateInfo() const;

    int GetNumFEMModels() const { return m_models.GetCount(); }
    PZDataFEMModel* GetFEMModel(int i) const { return m_models[i]; }
    int FindFEMModelIndex(int modelID) const;
    PZDataFEMModel* GetFEMModelByID(int modelID) const;
    int AddFEMModel(PZDataFEMModel* model);
    void SetFEMModel(int i, PZDataFEMModel* model);
    bool RemoveFEMModel(int i);
    bool SetNumFEMModels(int n) { return m_models.SetSize(n < 0 ? 0 : n); }
    int GetFEMModelIDs(PZIntArray& ids) const;

    // The model filter lists FEM model IDs in the order to take them (IDs without a model are
    // skipped); null takes every model in list order.
    PZDataFEMGeometry* FindGeometry(int geometryID) const;
    void GetGeometryIDs(PZIntArray& ids, const PZIntArray* models = nullptr) const;
    int GetNumParts(const PZIntArray* models = nullptr) const;
    bool LocatePart(int runningIndex, int* localIndex, PZDataFEMModel** model, const PZIntArray* models = nullptr) const;
    PZDataFEMModel* GetPartModel(int runningIndex, const PZIntArray* models = nullptr) const;
    PZDataFEMPart* GetPart(int runningIndex, const PZIntArray* models = nullptr) const;
    // (geometry ID, part ID, state ID, FEM model ID); four -1 values when not found.
    PZPartKey GetPartKey(int runningIndex, const PZIntArray* models = nullptr) const;

    // A part's share of a result; the key's part ID and FEM model ID (frame ID) are used.
    PZDataPartScalarResult* GetPartScalarResult(const PZPartKey& part, const PZIntPair& key) const;
    PZDataPartVectorResult* GetPartVectorResult(const PZPartKey& part, const PZIntPair& key) const;
    PZDataPartElementResult* GetPartElementResult(const PZPartKey& part, const PZIntPair& key) const;
    PZDataPartDisplacements* GetPartDisplacements(const PZPartKey& part, int id) const;
    PZDataPartVisibilityResult* GetPartVisibility(const PZPartKey& part, int id) const;
    const PZMatrix4* GetPartTransformation(const PZPartKey& part, int id) const;

    bool GetScalarRange(int modelID, const PZIntPair& key, PZFloatRange& range, int mapping) const;
    bool GetVectorRange(int modelID, const PZIntPair& key, PZFloatRange& range) const;
    bool GetDisplacementRange(int modelID, int id, PZFloatRange& range) const;
    bool GetBoundingBox(PZBoundingBox& box, int displacementID, int transformationID) const;
    void SetDisplacementScale(float scale, int displacementID, const PZIntPair& vectorKey);
    int RemoveUnusedResults(const PZIntPairArray& scalarKeys, const PZIntPairArray& vectorKeys);
    int GetTotalNumNodes() const;
    int GetTotalNumElements() const;
    int GetTotalNumElementNodes() const;

private:
    // The selected models in order: the filter's IDs, or the list.
    template <class F>
    void ForEachModel(const PZIntArray* models, F&& visit) const;
    // The model and part index a part key names, or false.
    bool FindPart(const PZPartKey& part, PZDataFEMModel** model, int* index) const;

    int m_id = -1;
    PZAEX<PZDataFEMModel*, PZARC<PZDataFEMModel*>> m_models;
    PZDatabaseAccess* m_database = nullptr;
};
