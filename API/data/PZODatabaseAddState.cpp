// Adding a state: reads a state's geometry and results through the reader, only what is not in
// memory yet. Geometries are shared between states by geometry ID.
#include "API/core/PZOBoundingBox.h"
#include "API/core/PZOCompositeArrays.h"
#include "API/core/PZOProgress.h"
#include "API/data/PZODataElementResults.h"
#include "API/data/PZODataFEMModel.h"
#include "API/data/PZODataFEMPart.h"
#include "API/data/PZODataInterface.h"
#include "API/data/PZODataMetaData.h"
#include "API/data/PZODataResults.h"
#include "API/data/PZODataState.h"
#include "API/data/PZODatabase.h"
#include "API/data/PZOGeometryRecords.h"

#include <new>

// The running state of one model's load: where progress stands and what every step reads.
struct PZDatabase::StateLoad
{
    int stateID;
    const PZDataStateRequest& request;
    bool force;
    PZProgress* progress;
    const PZDataStateInfo* info = nullptr;
    PZDataState* state = nullptr;
    PZDataFEMModel* model = nullptr;
    PZDataFEMGeometry* geometry = nullptr;
    int at = 5;     // running progress
    int share = 0;  // progress per result read

    // Progress sub-range of one result read; the share is taken when the read ends.
    PZIntPair Begin() const { return PZProgress::BeginSubRange(progress, at, at + share); }
    void End(const PZIntPair& saved)
    {
        PZProgress::EndSubRange(progress, saved);
        at += share;
    }
    PZFEMResultSpec Spec(int resultID, int sectionID) const
    {
        PZFEMResultSpec spec;
        spec.m_stateID = stateID;
        spec.m_femModelID = model->GetID();
        spec.m_resultID = resultID;
        spec.m_sectionID = sectionID;
        spec.SetGeometry(geometry);
        return spec;
    }
};

namespace
{
int CountOf(const PZIntArray* list) { return list ? list->GetCount() : 0; }
int CountOf(const PZIntPairArray* list) { return list ? list->GetCount() : 0; }

bool ListsModel(const PZIntArray& models, int modelID)
{
    return models.GetCount() == 0 || models.Find(modelID) >= 0;
}
}   // namespace

bool PZDatabase::AddStates(const PZIntArray& stateIDs, const PZDataStateRequest& request, bool force,
                           PZProgress* progress)
{
    for (int i = 0; i < stateIDs.GetCount(); ++i)
        if (!AddState(stateIDs[i], request, force, progress))
            return false;
    return true;
}

bool PZDatabase::AddFirstState()
{
    const auto& infos = m_metaData->m_apStateInfo;
    for (int i = 0; i < infos.GetCount(); ++i)
        if (infos[i] && !infos[i]->m_bGroup)
            return infos[i]->GetID() != -1 && AddState(infos[i]->GetID(), PZDataStateRequest(), false, nullptr);
    return false;
}

// States are usually added in metadata order: try the slot after the last one first.
const PZDataStateInfo* PZDatabase::FindStateInfoForAdd(int stateID)
{
    const auto& infos = m_metaData->m_apStateInfo;
    int index = m_lastStateInfoIndex + 1;
    if (index < 0 || index >= infos.GetCount() || !infos[index] || infos[index]->GetID() != stateID)
        index = infos.FindByID(stateID);
    if (index < 0)
        return nullptr;
    m_lastStateInfoIndex = index;
    return infos[index];
}

PZDataState* PZDatabase::FindOrCreateState(int stateID)
{
    const int guess = m_lastStateInfoIndex;
    if (guess >= 0 && guess < m_states.GetCount() && m_states[guess] && m_states[guess]->GetID() == stateID)
        return m_states[guess];
    const int found = FindStateIndex(stateID);
    if (found >= 0)
        return m_states[found];
    PZDataState* state = new (std::nothrow) PZDataState;
    if (!state)
        return nullptr;
    state->SetID(stateID);
    if (AddStateObject(state) < 0)
    {
        delete state;
        return nullptr;
    }
    DebugInfo("Adding a new state with id: %d", stateID);
    return state;
}

bool PZDatabase::AddState(int stateID, const PZDataStateRequest& request, bool force, PZProgress* progress)
{
    if (!m_reader)
        return true;
    StateLoad load{stateID, request, force, progress};
    load.info = FindStateInfoForAdd(stateID);
    if (!load.info)
        return SetError(PZ_LOCATION, 1505, PZString(""));
    load.state = FindOrCreateState(stateID);
    if (!load.state)
        return SetError(PZ_LOCATION, 1002, PZString(""));

    PZIntArray allModels;
    const PZIntArray* models = request.modelIDs;
    if (!models)
    {
        m_metaData->GetFEMModelIDs(allModels);
        models = &allModels;
    }
    for (int i = 0; i < models->GetCount(); ++i)
        if (!LoadModel(load, (*models)[i]))
            return false;
    PZProgress::ReportProgress(progress, 100);
    return true;
}

bool PZDatabase::LoadModel(StateLoad& load, int modelID)
{
    // Geometry ID from the state's model/geometry map, or the file's one geometry. A map
    // shorter than its model list names no geometry for the model.
    int geometryID = -1;
    const PZDataStateInfo& info = *load.info;
    if (info.m_aiModelIDs.GetCount() > 0)
    {
        const int at = info.m_aiModelIDs.Find(modelID);
        if (at < 0)
            return true;
        geometryID = at < info.m_aiGeometryIDs.GetCount() ? info.m_aiGeometryIDs[at] : -1;
    }
    else
    {
        const PZDataFEMGeometryInfo* first =
            m_metaData->m_apFEMGeometryInfo.GetCount() > 0 ? m_metaData->m_apFEMGeometryInfo[0] : nullptr;
        if (!first)
            return SetError(PZ_LOCATION, 1501, PZString(""));
        geometryID = first->m_iID.GetCount() > 0 ? first->m_iID[0] : -1;
    }
    if (geometryID < 0)
        return SetError(PZ_LOCATION, 1501, PZString(""));

    const PZDataFEMModelInfo* modelInfo = m_metaData->m_apFEMModelInfo.GetByID(modelID);
    if (!modelInfo || !modelInfo->m_bReadFromInterface)
        return true;

    load.model = load.state->GetFEMModelByID(modelID);
    if (!load.model)
    {
        load.model = new (std::nothrow) PZDataFEMModel;
        if (!load.model)
            return SetError(PZ_LOCATION, 1002, PZString(""));
        load.model->SetID(modelID);
        if (load.state->AddFEMModel(load.model) < 0)
        {
            delete load.model;
            return SetError(PZ_LOCATION, 1002, PZString(""));
        }
    }
    const PZDataStateRequest& r = load.request;
    const int total = CountOf(r.scalarKeys) + CountOf(r.vectorKeys) + CountOf(r.displacementIDs) +
                      CountOf(r.transformationIDs) + CountOf(r.visibilityIDs) + CountOf(r.elementKeys);
    PZProgress::ReportProgress(load.progress, 5);
    load.at = 5;
    if (!LoadGeometry(load, geometryID, total))
        return false;
    load.share = total > 0 ? (100 - load.at) / total : 0;
    return LoadScalars(load) && LoadVectors(load) && LoadDisplacements(load) && LoadTransformations(load) &&
           LoadVisibilities(load) && LoadElementResults(load);
}

bool PZDatabase::LoadGeometry(StateLoad& load, int geometryID, int total)
{
    PZDataFEMModel& model = *load.model;
    bool present = model.GetGeometry() && model.GetGeometry()->GetID() == geometryID;
    if (!present)
    {
        PZDataFEMGeometry* shared = FindGeometry(geometryID);
        if (shared)
        {
            model.SetGeometry(shared);
            DebugInfo("Geometry reused from another state. GeoID: %d", geometryID);
            present = true;
        }
    }
    if (!present || load.force)
    {
        PZDataFEMGeometry* geometry = new (std::nothrow) PZDataFEMGeometry;
        if (!geometry)
            return SetError(PZ_LOCATION, 1002, PZString(""));
        geometry->AddRef();
        PZFEMGeometrySpec spec;
        spec.m_geometryID = geometryID;
        spec.m_stateID = load.stateID;
        spec.m_femModelID = model.GetID();
        spec.m_option = load.request.option;
        spec.SetSetIDs(load.request.setIDs);
        load.at = total > 0 ? 50 : 100;
        const PZIntPair saved = PZProgress::BeginSubRange(load.progress, 5, load.at);
        if (!m_reader->GetGeometry(spec, *geometry, load.progress))
        {
            PZProgress::EndSubRange(load.progress, saved);
            geometry->Release();
            return SetErrorFrom(PZ_LOCATION, m_reader, "Error getting geometry from interface");
        }
        PZProgress::EndSubRange(load.progress, saved);
        // Nodes that all lie nowhere (undefined, infinite, not a number) leave nothing to show
        // or to fit a camera to: the model is refused rather than drawn as an empty picture.
        PZBoundingBox box;
        if (geometry->GetBoundingBox(box) && !box.IsValid())
        {
            geometry->Release();
            return SetError(
                PZ_LOCATION, 1501,
                "No node of geometry %d has usable coordinates: all are undefined, infinite or not a number",
                geometryID);
        }
        DebugInfo("Geometry loaded from current interface. GeoID: %d", geometryID);
        model.SetGeometry(geometry);
        geometry->Release();
    }
    load.geometry = model.GetGeometry();
    return true;
}

// A section must be one of the result's own; the message says whether the section is known.
bool PZDatabase::CheckSection(const PZDataResultInfo& info, const PZIntPair& key, int code)
{
    const int section = key.second;
    if (info.m_aiSectionIDs.GetCount() == 0)
    {
        if (section == -1)
            return true;
        return SetError(PZ_LOCATION, code, "Section %d specified for results with no section information: \"%s\"",
                        section, ~info.m_sName);
    }
    if (info.m_aiSectionIDs.Find(section) >= 0)
        return true;
    const PZDataResultSectionInfo* known = m_metaData->m_apResultSectionInfo.GetByID(section);
    if (known)
        return SetError(PZ_LOCATION, code, "Section \"%s\" not available for result \"%s\"", ~known->m_sName,
                        ~info.m_sName);
    return SetError(PZ_LOCATION, code, "Illegal result section specified: %d", section);
}

// -1: failed (error recorded), 0: skip this key, 1: read it.
int PZDatabase::PrepareKeyed(const StateLoad& load, const PZDataResultInfo* info, const PZIntPair& key, int code,
                             const char* kind, bool held)
{
    if (!info)
    {
        SetError(PZ_LOCATION, code, "Could not find %s result with ID: %d in state ID: %d", kind, key.first,
                 load.stateID);
        return -1;
    }
    if (!CheckSection(*info, key, code))
        return -1;
    if (!ListsModel(info->m_aiFEMModelIDs, load.model->GetID()))
        return 0;
    return held && !load.force ? 0 : 1;
}

bool PZDatabase::LoadScalars(StateLoad& load)
{
    for (int k = 0; k < CountOf(load.request.scalarKeys); ++k)
    {
        const PZIntPair key = load.request.scalarKeys->Get(k);
        if (key.first < 0)
            continue;
        const int step = PrepareKeyed(load, m_metaData->m_apScalarInfo.GetByID(key.first), key, 1502, "scalar",
                                      load.model->GetScalarResultByID(key) != nullptr);
        if (step <= 0)
        {
            if (step < 0)
                return false;
            continue;
        }
        PZDataScalarResult* result = new (std::nothrow) PZDataScalarResult;
        if (!result)
            return SetError(PZ_LOCATION, 1002, PZString(""));
        result->AddRef();
        const PZIntPair saved = load.Begin();
        if (!m_reader->GetScalar(load.Spec(key.first, key.second), *result, load.progress))
        {
            PZProgress::EndSubRange(load.progress, saved);
            result->Release();
            return SetErrorFrom(PZ_LOCATION, m_reader, "Error getting scalar result");
        }
        load.End(saved);
        DebugInfo("Scalar result loaded from current interface. ID: %d, %d", key.first, key.second);
        if (m_reader->GetComputeNodeAverages() && load.geometry)
            result->ComputeNodeAverage(*load.geometry);
        result->SetKey(key.first, key.second);
        result->ComputeRanges();
        load.model->RemoveScalarResultByID(key);
        const bool added = load.model->AddScalarResult(result) >= 0;
        result->Release();
        if (!added)
            return SetError(PZ_LOCATION, 1002, PZString(""));
    }
    return true;
}

bool PZDatabase::LoadVectors(StateLoad& load)
{
    for (int k = 0; k < CountOf(load.request.vectorKeys); ++k)
    {
        const PZIntPair key = load.request.vectorKeys->Get(k);
        if (key.first < 0)
            continue;
        const int step = PrepareKeyed(load, m_metaData->m_apVectorInfo.GetByID(key.first), key, 1503, "vector",
                                      load.model->GetVectorResultByID(key) != nullptr);
        if (step <= 0)
        {
            if (step < 0)
                return false;
            continue;
        }
        PZDataVectorResult* result = new (std::nothrow) PZDataVectorResult;
        if (!result)
            return SetError(PZ_LOCATION, 1002, PZString(""));
        result->AddRef();
        const PZIntPair saved = load.Begin();
        if (!m_reader->GetVector(load.Spec(key.first, key.second), *result, load.progress))
        {
            PZProgress::EndSubRange(load.progress, saved);
            result->Release();
            return SetErrorFrom(PZ_LOCATION, m_reader, "Error getting vector result");
        }
        load.End(saved);
        DebugInfo("Vector result loaded from current interface. ID: %d, %d", key.first, key.second);
        if (m_reader->GetComputeNodeAverages() && load.geometry)
            result->ComputeNodeAverage(*load.geometry);
        result->SetKey(key.first, key.second);
        result->ComputeRanges();
        load.model->RemoveVectorResultByID(key);
        const bool added = load.model->AddVectorResult(result) >= 0;
        result->Release();
        if (!added)
            return SetError(PZ_LOCATION, 1002, PZString(""));
    }
    return true;
}

bool PZDatabase::LoadElementResults(StateLoad& load)
{
    for (int k = 0; k < CountOf(load.request.elementKeys); ++k)
    {
        const PZIntPair key = load.request.elementKeys->Get(k);
        if (key.first < 0)
            continue;
        const int step = PrepareKeyed(load, m_metaData->m_apElementResultInfo.GetByID(key.first), key, 1506,
                                      "element", load.model->GetElementResultByID(key) != nullptr);
        if (step <= 0)
        {
            if (step < 0)
                return false;
            continue;
        }
        PZDataElementResult* result = new (std::nothrow) PZDataElementResult;
        if (!result)
            return SetError(PZ_LOCATION, 1002, PZString(""));
        result->AddRef();
        const PZIntPair saved = load.Begin();
        if (!m_reader->GetElementResult(load.Spec(key.first, key.second), *result, load.progress))
        {
            PZProgress::EndSubRange(load.progress, saved);
            result->Release();
            return SetErrorFrom(PZ_LOCATION, m_reader, "Error getting element result");
        }
        load.End(saved);
        DebugInfo("Element result loaded from current interface. ID: %d, %d", key.first, key.second);
        result->m_id = key;
        load.model->RemoveElementResultByID(key);
        const bool added = load.model->AddElementResult(result) >= 0;
        result->Release();
        if (!added)
            return SetError(PZ_LOCATION, 1002, PZString(""));
    }
    return true;
}

// Displaced positions must cover every node of their part and hold no undefined value.
static bool PZDisplacementsAreDefined(const PZDataDisplacements& result, const PZDataFEMGeometry* geometry)
{
    for (int p = 0; p < result.GetNumParts(); ++p)
    {
        const PZNodes* nodes = PZDataPartDisplacements::GetDisplacedNodes(result.GetPart(p));
        if (!nodes)
            continue;
        const PZDataFEMPart* part = geometry && p < geometry->GetNumParts() ? geometry->GetPart(p) : nullptr;
        if (part && nodes->GetNumNodes() < part->GetNumNodes())
            return false;
        for (int n = 0; n < nodes->GetNumNodes(); ++n)
            if (nodes->GetCoordinates()[n].IsUndefined())
                return false;
    }
    return true;
}

bool PZDatabase::LoadDisplacements(StateLoad& load)
{
    for (int k = 0; k < CountOf(load.request.displacementIDs); ++k)
    {
        const int id = (*load.request.displacementIDs)[k];
        if (id < 0)
            continue;
        const PZDataResultInfo* info = m_metaData->m_apDisplacementInfo.GetByID(id);
        if (!info)
        {
            // Recorded, but the call goes on.
            SetError(PZ_LOCATION, 1504, "Could not find displacement result with ID: %d in state ID: %d", id,
                     load.stateID);
            continue;
        }
        if (!ListsModel(info->m_aiFEMModelIDs, load.model->GetID()) ||
            (load.model->GetDisplacementsByID(id) && !load.force))
            continue;
        PZDataDisplacements* result = new (std::nothrow) PZDataDisplacements;
        if (!result)
            return SetError(PZ_LOCATION, 1002, PZString(""));
        result->AddRef();
        const PZIntPair saved = load.Begin();
        if (!m_reader->GetDisplacement(load.Spec(id, -1), *result, load.progress))
        {
            PZProgress::EndSubRange(load.progress, saved);
            result->Release();
            return SetErrorFrom(PZ_LOCATION, m_reader, "Error getting displacement result");
        }
        load.End(saved);
        DebugInfo("Displacements loaded from current interface. ID: %d", id);
        if (!PZDisplacementsAreDefined(*result, load.geometry))
        {
            result->Release();
            return SetError(PZ_LOCATION, 1007, "Undefined displacement results are not allowed.");
        }
        load.model->RemoveDisplacementsByID(result->GetID());
        const bool added = load.model->AddDisplacements(result) >= 0;
        const int resultID = result->GetID();
        result->Release();
        if (!added)
            return SetError(PZ_LOCATION, 1002, PZString(""));
        const float scale = GetDisplacementScale(resultID);
        if (scale <= 2.99e38f)
            load.model->ApplyDisplacementScaleFactor(scale, resultID, PZIntPair(-1, -1));
    }
    return true;
}

bool PZDatabase::LoadTransformations(StateLoad& load)
{
    for (int k = 0; k < CountOf(load.request.transformationIDs); ++k)
    {
        const int id = (*load.request.transformationIDs)[k];
        if (id < 0)
            continue;
        const PZDataTransformationInfo* info = m_metaData->m_apTransformationInfo.GetByID(id);
        if (!info)
        {
            SetError(PZ_LOCATION, 1006, "Could not find transformation result with ID: %d in state ID: %d", id,
                     load.stateID);
            continue;
        }
        if (!ListsModel(info->m_aiList, load.model->GetID()) ||
            (load.model->GetTransformationsByID(id) && !load.force))
            continue;
        PZDataTransformations* result = new (std::nothrow) PZDataTransformations;
        if (!result)
            return SetError(PZ_LOCATION, 1002, PZString(""));
        result->AddRef();
        const PZIntPair saved = load.Begin();
        if (!m_reader->GetTransformations(load.Spec(id, -1), *result, load.progress))
        {
            PZProgress::EndSubRange(load.progress, saved);
            result->Release();
            return SetErrorFrom(PZ_LOCATION, m_reader, "Error reading transformations from state with ID: %d.",
                                load.stateID);
        }
        load.End(saved);
        load.model->RemoveTransformationsByID(result->GetID());
        const bool added = load.model->AddTransformations(result) >= 0;
        result->Release();
        if (!added)
            return SetError(PZ_LOCATION, 1002, PZString(""));
        DebugInfo("Transformation Result loaded from current interface. ID: %d", id);
    }
    return true;
}

bool PZDatabase::LoadVisibilities(StateLoad& load)
{
    for (int k = 0; k < CountOf(load.request.visibilityIDs); ++k)
    {
        const int id = (*load.request.visibilityIDs)[k];
        if (id < 0 || (load.model->GetVisibilityResultByID(id) && !load.force))
            continue;
        PZDataVisibilityResult* result = new (std::nothrow) PZDataVisibilityResult;
        if (!result)
            return SetError(PZ_LOCATION, 1002, PZString(""));
        result->AddRef();
        const PZIntPair saved = load.Begin();
        if (!m_reader->GetVisibility(load.Spec(id, -1), *result, load.progress))
        {
            PZProgress::EndSubRange(load.progress, saved);
            result->Release();
            return SetErrorFrom(PZ_LOCATION, m_reader, "Error reading visibility result from state with ID: %d.",
                                load.stateID);
        }
        load.End(saved);
        DebugInfo("Visibility Result loaded from current interface. ID: %d.", id);
        load.model->RemoveVisibilityResultByID(result->GetID());
        const bool added = load.model->AddVisibilityResult(result) >= 0;
        result->Release();
        if (!added)
            return SetError(PZ_LOCATION, 1002, PZString(""));
    }
    return true;
}
