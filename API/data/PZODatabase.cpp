#include "API/data/PZODatabase.h"

#include "API/core/PZOBoundingBox.h"
#include "API/core/PZOCompositeArrays.h"
#include "API/core/PZODateTime.h"
#include "API/core/PZONumeric.h"
#include "API/data/PZODataFEMGeometry.h"
#include "API/data/PZODataFEMModel.h"
#include "API/data/PZODataFEMPart.h"
#include "API/data/PZODataInterface.h"
#include "API/data/PZODataManager.h"
#include "API/data/PZODataMetaData.h"
#include "API/data/PZODataResults.h"
#include "API/data/PZODataSets.h"
#include "API/data/PZOGeometryRecords.h"
#include "API/data/PZODataState.h"
#include "API/files/PZOInfoHandler.h"

#include <cfloat>
#include <cstdarg>
#include <new>
#include <sys/stat.h>

namespace
{
bool PZIsExistingFile(const PZString& name)
{
    struct stat info;
    return !name.IsEmpty() && stat(~name, &info) == 0;
}

bool PZSelects(const PZIntArray* filter, int id)
{
    return !filter || filter->GetCount() == 0 || filter->Find(id) >= 0;
}
}   // namespace

// Every failure replaces the one before, so a stale error never hides the latest cause.
PZDatabase::PZDatabase() : PZErrorBase(true)
{
    SetClassName("PZDatabase");
    m_metaData = new (std::nothrow) PZDatabaseMetaData(this);
    m_sets = new (std::nothrow) PZDataSetManager(this);
    if (!m_metaData || !m_sets)
        PZ_ALLOC_ERROR();
}

PZDatabase::~PZDatabase()
{
    delete m_metaData;
    delete m_sets;
    delete m_reader;
    m_metaData = nullptr;
    for (int i = 0; i < m_states.GetCount(); ++i)
        LetGoOfState(m_states[i]);
}

// The state may outlive this reference; it must not point at us any more.
void PZDatabase::LetGoOfState(PZDataState* state)
{
    if (!state)
        return;
    if (state->GetDatabase() == this)
        state->SetDatabase(nullptr);
    state->Release();
}

void PZDatabase::DebugInfo(const char* format, ...) const
{
    PZTrovikAPIInstance* owner = m_manager ? m_manager->GetOwner() : nullptr;
    PZInfoHandler* handler = owner ? PZInfoHandler::GetLibraryHandler(owner) : nullptr;
    if (!PZInfoHandler::IsDebugEnabled(handler))
        return;
    va_list args;
    va_start(args, format);
    PZString text = PZString::FromFormatV(format, args);
    va_end(args);
    handler->InfoD(text);
}

void PZDatabase::SetFileName(const PZString& name)
{
    m_fileNames.SetCount(0);
    m_fileNames.AddGrow(name);
}

void PZDatabase::SetInterface(PZDataInterface* reader)
{
    if (reader == m_reader)
        return;
    delete m_reader;
    m_reader = reader;
}

int PZDatabase::AddStateObject(PZDataState* state)
{
    const int index = m_states.Add(state);
    if (index < 0)
        return -1;
    if (state)
    {
        state->AddRef();
        state->SetDatabase(this);
    }
    return index;
}

void PZDatabase::RemoveState(int i)
{
    if (i < 0 || i >= m_states.GetCount())
        return;
    PZDataState* state = m_states[i];
    m_states.RemoveAt(i);
    LetGoOfState(state);
}

int PZDatabase::FindStateIndex(int stateID) const
{
    for (int i = 0; i < m_states.GetCount(); ++i)
        if (m_states[i] && m_states[i]->GetID() == stateID)
            return i;
    return -1;
}

bool PZDatabase::IsOpen() const
{
    return m_reader && m_reader->IsOpen();
}

bool PZDatabase::ReadMetaData(PZProgress* progress, const PZString& location)
{
    m_metaData->Clear();
    if (!m_reader->GetMetaData(*m_metaData, progress))
        return SetErrorFrom(location, m_reader, PZString(""));
    ApplyDefaultDisplacementScales();
    return true;
}

bool PZDatabase::Open(PZProgress* progress)
{
    PZStopWatch watch;
    DebugInfo("PZDatabase::Open() called. Database ID: %d", m_id);
    if (!m_reader)
    {
        const int type = m_manager ? m_manager->GetInterfaceType(m_fileNames) : 0;
        if (type == 0)
            return SetError(PZ_LOCATION, 1302, PZString(""));
        m_reader = m_manager->CreateInterface(type);
        if (!m_reader)
            return SetAllocationError(PZ_LOCATION);
        DebugInfo("Interface created. Type: %d", m_reader->GetType());
    }
    if (!m_reader->Open(m_fileNames, progress))
        return SetErrorFrom(PZ_LOCATION, m_reader, PZString(""));
    if (!ReadMetaData(nullptr, PZ_LOCATION))
        return false;
    DebugInfo("Interface created. Type: %d", m_reader->GetType());
    DebugInfo("Database opened. Time used: %s", ~watch.GetSecondsText());
    return true;
}

void PZDatabase::Close()
{
    if (m_reader)
        m_reader->Close();
}

bool PZDatabase::UpdateMetaData(PZProgress* progress)
{
    if (!m_reader)
        return true;
    return ReadMetaData(progress, PZ_LOCATION);
}

void PZDatabase::ApplyDefaultDisplacementScales()
{
    const auto& infos = m_metaData->m_apDisplacementInfo;
    for (int i = 0; i < infos.GetCount(); ++i)
        if (infos[i] && !PZFloatEqual(infos[i]->m_fDefaultScaleFactor, 1.0f))
            SetDisplacementScale(infos[i]->m_fDefaultScaleFactor, infos[i]->GetID(), PZIntPair(-1, -1));
}

bool PZDatabase::Reload(PZProgress* progress)
{
    PZStringArray names;
    if (m_states.GetCount() > 0 && !names.Alloc(m_states.GetCount(), -1, true))
        return SetAllocationError(PZ_LOCATION);
    for (int i = 0; i < m_states.GetCount(); ++i)
    {
        const PZDataStateInfo* info = m_states[i] ? m_states[i]->GetStateInfo() : nullptr;
        names[i] = info ? info->m_sName : PZString("");
    }
    Close();
    if (!Open(progress))
    {
        RemoveAllStates();
        // A file that is there but does not open is not "not found": keep the open error's
        // code and say what happened.
        if (m_fileNames.GetCount() > 0 && PZIsExistingFile(m_fileNames[0]))
            return PushError(PZ_LOCATION, "Error reloading database, file could not be opened.");
        return PushError(PZ_LOCATION, 1101, "Error reloading database, file not found.");
    }
    MapStatesToMetaData(names);
    return true;
}

// States keep their data under the IDs the new metadata gives their names; models missing
// from a state's model/geometry map are dropped, the others take the mapped geometry ID.
void PZDatabase::MapStatesToMetaData(const PZStringArray& names)
{
    const auto& infos = m_metaData->m_apStateInfo;
    for (int i = m_states.GetCount() - 1; i >= 0; --i)
    {
        const PZDataStateInfo* found = nullptr;
        for (int k = 0; k < infos.GetCount() && !found; ++k)
            if (infos[k] && infos[k]->m_sName.Compare(names[i]) == 0)
                found = infos[k];
        PZDataState* state = m_states[i];
        if (!found || !state)
        {
            RemoveState(i);
            continue;
        }
        state->SetID(found->GetID());
        if (found->m_aiModelIDs.GetCount() == 0)
            continue;
        for (int m = state->GetNumFEMModels() - 1; m >= 0; --m)
        {
            PZDataFEMModel* model = state->GetFEMModel(m);
            if (!model || !model->GetGeometry())
                continue;
            const int at = found->m_aiModelIDs.Find(model->GetID());
            if (at < 0)
                state->RemoveFEMModel(m);
            else if (at < found->m_aiGeometryIDs.GetCount())
                model->GetGeometry()->SetID(found->m_aiGeometryIDs[at]);
        }
    }
}

bool PZDatabase::RemoveAllStates()
{
    for (int i = 0; i < m_states.GetCount(); ++i)
        LetGoOfState(m_states[i]);
    m_states.SetSize(0);
    if (m_metaData)
        m_metaData->Clear();
    if (!m_sets)
        return false;
    m_sets->RemoveSets(nullptr);
    return true;
}

bool PZDatabase::AddSets(const PZIntArray& setIDs)
{
    if (!m_reader)
        return true;
    for (int i = 0; i < setIDs.GetCount(); ++i)
    {
        const int id = setIDs[i];
        if (id < 0 || m_sets->GetSetByID(id))
            continue;
        PZDataSetInfo* info = m_metaData->m_apSetInfo.GetByID(id);
        if (!info)
            return SetError(PZ_LOCATION, 1007, "Illegal set ID specified");
        PZOArray<PZDataFEMGeometry*> geometries;
        GetGeometries(geometries);
        PZDataSet* set = new (std::nothrow) PZDataSet;
        if (!set)
            return SetError(PZ_LOCATION, 1002, PZString(""));
        PZFEMSetSpec spec;
        spec.m_setID = id;
        if (!spec.SetGeometries(geometries))
        {
            delete set;
            return SetAllocationError(PZ_LOCATION);
        }
        if (!m_reader->GetSet(spec, *set, nullptr))
        {
            delete set;
            return SetErrorFrom(PZ_LOCATION, m_reader, "Error reading set. ID: %d.", id);
        }
        // Stored under the ID asked for, so a later call finds it and reads nothing again.
        set->SetID(id);
        if (info->m_iNumItems == 2147483647)
            info->m_iNumItems = set->GetNumItems();
        DebugInfo("Set loaded from current interface. ID: %d", id);
        if (m_sets->AddSet(set) < 0)
        {
            delete set;
            return SetAllocationError(PZ_LOCATION);
        }
    }
    return true;
}

void PZDatabase::SetDisplacementScale(float scale, int displacementID, const PZIntPair& vectorKey)
{
    for (int i = 0; i < m_states.GetCount(); ++i)
        if (m_states[i])
            m_states[i]->SetDisplacementScale(scale, displacementID, vectorKey);
    const int at = m_scaleIDs.Find(displacementID);
    if (at >= 0)
    {
        m_scales[at] = scale;
        return;
    }
    if (m_scaleIDs.AddGrow(displacementID) && !m_scales.AddGrow(scale))
        m_scaleIDs.SetCount(m_scaleIDs.GetCount() - 1);
}

float PZDatabase::GetDisplacementScale(int displacementID) const
{
    const int at = m_scaleIDs.Find(displacementID);
    return at >= 0 && at < m_scales.GetCount() ? m_scales[at] : FLT_MAX;
}

void PZDatabase::ClearDisplacementScales()
{
    m_scaleIDs.SetCount(0);
    m_scales.SetCount(0);
}

void PZDatabase::ClearDisplacementScale(int displacementID)
{
    const int at = m_scaleIDs.Find(displacementID);
    if (at < 0)
        return;
    m_scaleIDs.Remove(at, 1);
    m_scales.Remove(at, 1);
}

bool PZDatabase::GetGeometries(PZOArray<PZDataFEMGeometry*>& out, const PZIntArray* stateIDs,
                               const PZIntArray* modelIDs) const
{
    for (int i = 0; i < m_states.GetCount(); ++i)
    {
        const PZDataState* state = m_states[i];
        if (!state || !PZSelects(stateIDs, state->GetID()))
            continue;
        for (int m = 0; m < state->GetNumFEMModels(); ++m)
        {
            const PZDataFEMModel* model = state->GetFEMModel(m);
            if (!model || !model->GetGeometry() || !PZSelects(modelIDs, model->GetID()))
                continue;
            PZDataFEMGeometry* geometry = model->GetGeometry();
            bool listed = false;
            for (int k = 0; k < out.GetCount() && !listed; ++k)
                listed = out[k] == geometry;
            if (!listed && out.Add(geometry) < 0)
                return false;
        }
    }
    return true;
}

PZDataFEMGeometry* PZDatabase::FindGeometry(int geometryID) const
{
    PZOArray<PZDataFEMGeometry*> geometries;
    GetGeometries(geometries);
    for (int i = 0; i < geometries.GetCount(); ++i)
        if (geometries[i]->GetID() == geometryID)
            return geometries[i];
    return nullptr;
}

PZDataFEMModel* PZDatabase::GetFEMModelByID(int stateID, int modelID) const
{
    const int i = FindStateIndex(stateID);
    return i >= 0 ? m_states[i]->GetFEMModelByID(modelID) : nullptr;
}

bool PZDatabase::OpenFileOnDisk()
{
    if (!m_reader)
        return false;
    return m_reader->OpenFile() || SetErrorFrom(PZ_LOCATION, m_reader, PZString(""));
}

bool PZDatabase::CloseFileOnDisk()
{
    if (!m_reader)
        return false;
    return m_reader->CloseFile() || SetErrorFrom(PZ_LOCATION, m_reader, PZString(""));
}

bool PZDatabase::RemoveUnusedData()
{
    if (!m_reader || !m_manager)
        return true;
    PZIntPairArray scalarKeys, vectorKeys;
    if (m_manager->GetRemoveUnusedResults())
        m_manager->GetResultKeysInUse(this, scalarKeys, vectorKeys);
    for (int i = m_states.GetCount() - 1; i >= 0; --i)
    {
        PZDataState* state = m_states[i];
        if (!state)
            continue;
        const int id = state->GetID();
        if (state->GetRefCount() == 1)
        {
            if (m_manager->GetRemoveUnusedStates())
            {
                RemoveState(i);
                DebugInfo("State %d, ID: %d  deleted", i, id);
            }
            continue;
        }
        if (!m_manager->GetRemoveUnusedResults())
            continue;
        const int removed = state->RemoveUnusedResults(scalarKeys, vectorKeys);
        if (removed > 0)
            DebugInfo("State %d, ID %d:  %d results deleted", i, id, removed);
    }
    return true;
}

int PZDatabase::GetNextFreeGeometryID() const
{
    PZOArray<PZDataFEMGeometry*> geometries;
    GetGeometries(geometries);
    PZIntArray ids;
    for (int i = 0; i < geometries.GetCount(); ++i)
        ids.AddGrow(geometries[i]->GetID());
    int id = 0;
    while (ids.Find(id) >= 0)
        ++id;
    return id;
}

bool PZDatabase::AreGeometryIDsUnique() const
{
    PZOArray<PZDataFEMGeometry*> geometries;
    GetGeometries(geometries);
    for (int i = 0; i < geometries.GetCount(); ++i)
        for (int k = i + 1; k < geometries.GetCount(); ++k)
            if (geometries[i]->GetID() == geometries[k]->GetID())
                return false;
    return true;
}

void PZDatabase::GetFEMModelsByGeometry(int geometryID, PZOArray<PZDataFEMModel*>& out, const PZIntArray* stateIDs,
                                        const PZIntArray* modelIDs) const
{
    auto selects = [](const PZIntArray* filter, int id) { return !filter || filter->Find(id) >= 0; };
    for (int i = 0; i < m_states.GetCount(); ++i)
    {
        const PZDataState* state = m_states[i];
        if (!state || !selects(stateIDs, state->GetID()))
            continue;
        for (int m = 0; m < state->GetNumFEMModels(); ++m)
        {
            PZDataFEMModel* model = state->GetFEMModel(m);
            if (!model || !selects(modelIDs, model->GetID()))
                continue;
            if (geometryID >= 0 && (!model->GetGeometry() || model->GetGeometry()->GetID() != geometryID))
                continue;
            bool listed = false;
            for (int k = 0; k < out.GetCount() && !listed; ++k)
                listed = out[k] == model;
            if (!listed)
                out.Add(model);
        }
    }
}

int PZDatabase::FindStateWithMostParts(const PZIntArray* stateIDs, const PZIntArray* modelIDs,
                                       PZDataState** state) const
{
    int most = 0;
    PZDataState* found = nullptr;
    for (int i = 0; i < m_states.GetCount(); ++i)
    {
        PZDataState* candidate = m_states[i];
        if (!candidate || (stateIDs && stateIDs->Find(candidate->GetID()) < 0))
            continue;
        const int parts = candidate->GetNumParts(modelIDs);
        if (!found || parts > most)
        {
            most = parts;
            found = candidate;
        }
    }
    if (state)
        *state = found;
    return most;
}

PZPartKey PZDatabase::GetPartKeyOfStateWithMostParts(int runningIndex, const PZIntArray* stateIDs,
                                                     const PZIntArray* modelIDs) const
{
    PZDataState* state = nullptr;
    FindStateWithMostParts(stateIDs, modelIDs, &state);
    return state ? state->GetPartKey(runningIndex, modelIDs) : PZPartKey();
}

int PZDatabase::GetItemUserID(int itemType, const PZPartItemKey& key) const
{
    const PZDataFEMGeometry* geometry = FindGeometry(key.partIndex);
    const PZDataFEMPart* part = geometry ? geometry->GetPartByID(key.partID) : nullptr;
    if (!part || key.itemIndex < 0)
        return -1;
    const PZIntArray* ids = nullptr;
    if (itemType == 1 && part->GetNodes())
        ids = part->GetNodes()->GetIDs();
    else if (itemType >= 4 && itemType <= 7 && part->GetElements())
        ids = part->GetElements()->GetUserIDs();
    return ids && key.itemIndex < ids->GetCount() ? (*ids)[key.itemIndex] : -1;
}

bool PZDatabase::GetElementVisibilityMask(int visibilityID, const PZIntArray* stateIDs,
                                          const PZDataFEMGeometry* geometry, int partIndex, PZUbyteArray& mask) const
{
    bool sized = false;
    for (int i = 0; i < m_states.GetCount(); ++i)
    {
        const PZDataState* state = m_states[i];
        if (!state || (stateIDs && stateIDs->Find(state->GetID()) < 0))
            continue;
        for (int m = 0; m < state->GetNumFEMModels(); ++m)
        {
            const PZDataFEMModel* model = state->GetFEMModel(m);
            if (!model || !geometry || model->GetGeometry() != geometry || partIndex < 0 ||
                partIndex >= geometry->GetNumParts())
                continue;
            const PZDataFEMPart* part = geometry->GetPart(partIndex);
            const int count = part ? part->GetNumElements() : 0;
            if (count == 0)
                continue;
            const PZDataVisibilityResult* result = model->GetVisibilityResultByID(visibilityID);
            const PZDataPartVisibilityResult* partResult =
                result && partIndex < result->GetNumParts() ? result->GetPartResult(partIndex) : nullptr;
            const PZUbyteArray* flags = PZDataPartVisibilityResult::GetVisibility(partResult);
            if (!sized)
            {
                if (!mask.Alloc(count, -1, true))
                    return false;
                for (int e = 0; e < count; ++e)
                    mask[e] = 1;
                sized = true;
            }
            else if (mask.GetCount() != count)
                return false;
            for (int e = 0; flags && e < count && e < flags->GetCount(); ++e)
                if (((*flags)[e] & 1) == 0)
                    mask[e] = 0;
        }
    }
    return true;
}

bool PZDatabase::GetBoundingBox(PZBoundingBox& box, int displacementID, int transformationID) const
{
    for (int i = 0; i < m_states.GetCount(); ++i)
    {
        PZBoundingBox stateBox;
        if (m_states[i] && m_states[i]->GetBoundingBox(stateBox, displacementID, transformationID))
            box.Include(stateBox);
    }
    return m_states.GetCount() > 0;
}

bool PZDatabase::CreateVectorResult(int displacementID, bool keepDisplacement, bool replace)
{
    for (int i = 0; i < m_states.GetCount(); ++i)
        for (int m = 0; m_states[i] && m < m_states[i]->GetNumFEMModels(); ++m)
        {
            PZDataFEMModel* model = m_states[i]->GetFEMModel(m);
            if (model && !model->CreateVectorResult(displacementID, keepDisplacement, replace))
                return SetAllocationError(PZ_LOCATION);
        }
    const int at = m_metaData->m_apDisplacementInfo.FindByID(displacementID);
    if (at < 0)
        return true;
    PZDataResultInfo* copy = new (std::nothrow) PZDataResultInfo(*m_metaData->m_apDisplacementInfo[at]);
    if (!copy)
        return SetAllocationError(PZ_LOCATION);
    copy->m_resultType = 1;
    if (m_metaData->m_apVectorInfo.Add(copy) < 0)
    {
        delete copy;
        return SetAllocationError(PZ_LOCATION);
    }
    if (!keepDisplacement)
        m_metaData->m_apDisplacementInfo.RemoveAt(at, 1, true);
    return true;
}
