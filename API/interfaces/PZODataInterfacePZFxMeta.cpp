// What the active database of a PZFx archive holds, told to the data model before anything is
// loaded, and checked for agreement between its descriptive blocks. The first failing check
// decides the error; duplicates are found through hash maps, linear in the number of states.
#include "API/interfaces/PZODataInterfacePZFx.h"

#include "API/core/PZOProgress.h"
#include "API/pzfx/PZOPZFxAccess.h"
#include "API/pzfx/PZOPZFxDatabase.h"
#include "API/pzfx/PZOPZFxGeometryBlock.h"
#include "API/pzfx/PZOPZFxResultBlock.h"
#include "API/pzfx/PZOPZFxSetBlock.h"
#include "API/pzfx/PZOPZFxStateInfoBlock.h"
#include "API/pzfx/PZOPZFxTransformationBlocks.h"

#include <climits>
#include <new>
#include <unordered_map>
#include <unordered_set>

namespace
{

// Appends a new record to the array; null without memory.
template <class Info, class Array>
Info* AddNew(Array& array)
{
    auto* info = new (std::nothrow) Info;
    if (info && array.Add(info) < 0)
    {
        delete info;
        return nullptr;
    }
    return info;
}

}   // namespace

bool PZDataPZFxInterface::HasGeometryBlock() const
{
    return m_database && m_database->GetGeometryBlock();
}

bool PZDataPZFxInterface::HasPrecomputedItems() const
{
    return m_database && m_database->GetNumBlocks(PZFX_BLOCK_PRECOMPUTED_ITEM) > 0;
}

bool PZDataPZFxInterface::GetMetaData(PZDatabaseMetaData& out, PZProgress* progress)
{
    ClearError();
    PZProgress::ReportProgress(progress, 0);
    if (!m_database || !m_database->GetGeometryBlock())
        return true;
    if (!GetGeometryInfo(out.m_apFEMGeometryInfo))
        return false;
    PZProgress::ReportProgress(progress, 14);
    if (!GetResultInfo(out))
        return false;
    PZProgress::ReportProgress(progress, 28);
    if (!GetTransformationInfo(out.m_apTransformationInfo))
        return false;
    PZProgress::ReportProgress(progress, 42);
    if (!GetStateInfo(out.m_apStateInfo))
        return false;
    PZProgress::ReportProgress(progress, 57);
    if (!GetResultSectionInfo(out.m_apResultSectionInfo, out.m_apScalarInfo, out.m_apVectorInfo))
        return false;
    PZProgress::ReportProgress(progress, 71);
    if (!GetSetInfo(out.m_apSetInfo))
        return false;
    PZProgress::ReportProgress(progress, 85);
    auto* model = AddNew<PZDataFEMModelInfo>(out.m_apFEMModelInfo);
    if (!model)
        return SetError(PZ_LOCATION, 1002, PZString(""));
    model->m_iID = 1;
    model->m_sName = "";
    model->m_bReadFromInterface = true;
    out.m_analysisType = 4;
    out.m_sStateRefName = "Step";
    out.m_bHasPrecomputedItems = HasPrecomputedItems();
    bool compressed = false, isSigned = false, encrypted = false, binary = false;
    m_archive->GetFileDetails(&compressed, &isSigned, &encrypted, &binary);
    const auto yes = [](bool b) { return PZString(b ? "Yes" : "No"); };
    out.m_sFileType = PZString("Compressed : ") + yes(compressed) + PZString(" Signed : ") + yes(isSigned) +
                      PZString(" Encrypted : ") + yes(encrypted) + PZString(" Binary : ") + yes(binary);
    if (out.m_apStateInfo.GetCount() > 0 && out.m_apStateInfo[0]->m_sName.ContainsNoCase(PZString("time")))
    {
        out.m_analysisType = 1;
        out.m_sStateRefName = "Time";
    }
    PZProgress::ReportProgress(progress, 100);
    return true;
}

bool PZDataPZFxInterface::GetGeometryInfo(PZDataFEMGeometryInfoINPArray& infos)
{
    if (!m_database)
        return SetError(PZ_LOCATION, 1808, PZString(""));
    const int db = DatabaseID();
    auto* geometry = static_cast<PZFxGeometryBlock*>(m_database->GetGeometryBlock());
    if (!geometry)
        return SetError(PZ_LOCATION, 1257, "No geometry block found (DB ID %d)", db);
    if (!geometry->ReadBlock())
        return SetErrorFrom(PZ_LOCATION, geometry, "(DB ID %d)", db);
    infos.SetSize(0);
    const int states = geometry->GetNumStates();
    if (states > 0)
    {
        m_stateIDs.SetCount(0);
        m_geometryIDs.SetCount(0);
    }
    std::unordered_map<int, int> stateAt, geometryAt;
    stateAt.reserve(size_t(states));
    geometryAt.reserve(size_t(states));
    for (int i = 0; i < states; ++i)
    {
        const PZFxGeometryState& entry = *geometry->GetState(i);
        auto* info = AddNew<PZDataFEMGeometryInfo>(infos);
        if (!info)
            return SetError(PZ_LOCATION, 1002, PZString(""));
        if (auto [at, fresh] = stateAt.emplace(entry.stateID, i); !fresh)
            return SetError(PZ_LOCATION, 1400,
                            "State at Idx %d has state ID %d, which is already in use by state at Idx %d (DB ID %d)", i,
                            entry.stateID, at->second, db);
        if (auto [at, fresh] = geometryAt.emplace(entry.geometryID, i); !fresh)
            return SetError(PZ_LOCATION, 1400,
                            "State at Idx %d has geometry ID %d, which is already in use by state at Idx %d (DB ID %d)",
                            i, entry.geometryID, at->second, db);
        info->m_iID.AddGrow(entry.geometryID);
        info->m_sName = geometry->GetName();
        m_geometryIDs.AddGrow(entry.geometryID);
        m_stateIDs.AddGrow(entry.stateID);
        // Each geometry lists its own parts: a later one may hold others, or the same in another
        // order, as the model it was written from did.
        const int m = int(entry.parts.size());
        for (int j = 0; j < m; ++j)
        {
            const PZFxGeometryPart& part = *entry.parts[size_t(j)];
            auto* partInfo = AddNew<PZDataFEMPartInfo>(info->m_apPartInfo);
            if (!partInfo)
                return SetError(PZ_LOCATION, 1002, PZString(""));
            int p = part.partID;
            if (p < -1)
                return SetError(PZ_LOCATION, 1400, "State ID %d defined invalid part ID %d for part at Idx %d (DB ID %d)",
                                entry.stateID, p, j, db);
            if (p == -1)
                p = j + 1;
            partInfo->m_iID = p;
            partInfo->m_sName = part.partName.IsEmpty() ? PZString::FromFormat("Part %d", p) : part.partName;
        }
    }
    return true;
}

bool PZDataPZFxInterface::GetResultInfo(PZDatabaseMetaData& metaData)
{
    if (!m_database)
        return SetError(PZ_LOCATION, 1808, PZString(""));
    const int db = DatabaseID();
    PZDataResultInfoINPArray* lists[] = {&metaData.m_apScalarInfo, &metaData.m_apVectorInfo,
                                         &metaData.m_apDisplacementInfo, &metaData.m_apElementResultInfo};
    for (auto* list : lists)
    {
        for (int i = 0; i < list->GetCount(); ++i)
            delete (*list)[i];
        list->SetSize(0);
    }
    // Per result type: result ID -> its info, and that info's sections.
    std::unordered_map<int, std::pair<PZDataResultInfo*, std::unordered_set<int>>> known[4];
    for (int b = 0; b < m_database->GetNumBlocks(PZFX_BLOCK_RESULTS); ++b)
    {
        auto* block = static_cast<PZFxResultBlock*>(m_database->GetBlock(PZFX_BLOCK_RESULTS, b));
        if (!block->ReadBlock())
            return SetErrorFrom(PZ_LOCATION, block, "(DB ID %d)", db);
        const int blockID = block->GetID();
        const int resultID = block->GetResultAndSectionID().first;
        const int sectionID = block->GetResultAndSectionID().second;
        if (resultID < 0)
            return SetError(PZ_LOCATION, 1007, "Illegal result ID %d found in result block (block ID %d) (DB ID %d)",
                            resultID, blockID, db);
        if (block->GetName().IsEmpty())
            return SetError(PZ_LOCATION, 1007, "Result block (block ID %d) has empty result name (DB ID %d)", blockID,
                            db);
        const int type = block->GetResultType();
        const int slot = type == 0 ? 0 : type == 1 ? 1 : type == 2 ? 2 : type == 5 ? 3 : -1;
        if (slot < 0)
            return SetError(PZ_LOCATION, 1007, "Illegal result type %d found in result block (block ID %d) (DB ID %d)",
                            type, blockID, db);
        auto found = known[slot].find(resultID);
        if (found == known[slot].end())
        {
            auto* info = AddNew<PZDataResultInfo>(*lists[slot]);
            if (!info)
                return SetError(PZ_LOCATION, 1002, PZString(""));
            info->m_iID = resultID;
            info->m_sName = block->GetName();
            info->m_resultType = type;
            info->m_iParentID = -1;
            info->m_bGroup = false;
            info->m_resultMapping = block->GetResultMapping();
            if (type == 2)
            {
                if (block->GetResultMapping() != 1)
                    return SetError(PZ_LOCATION, 1007,
                                    "Displacement result (result block ID %d) is not a nodal result. (DB ID %d)",
                                    blockID, db);
                if (sectionID != -1)
                    return SetError(PZ_LOCATION, 1007,
                                    "Displacement result (result block ID %d) uses a section ID %d, not supported. (DB "
                                    "ID %d)",
                                    blockID, sectionID, db);
                info->m_fDefaultScaleFactor = block->GetDefaultScaleFactor();
                info->m_bHasDefaultScaleFactor = 1;
            }
            found = known[slot].emplace(resultID, std::make_pair(info, std::unordered_set<int>())).first;
            if (sectionID == -1)
                continue;
        }
        if (sectionID < 0)
            return SetError(PZ_LOCATION, 1007,
                            "Result (block ID %d) uses the result ID %d which has already been used. (DB ID %d)",
                            blockID, resultID, db);
        if (!found->second.second.insert(sectionID).second)
            return SetError(PZ_LOCATION, 1007,
                            "Result block (block ID %d) uses the result section ID %d which has already been used. "
                            "(DB ID %d)",
                            blockID, sectionID, db);
        found->second.first->m_aiSectionIDs.AddGrow(sectionID);
    }
    return true;
}

bool PZDataPZFxInterface::GetTransformationInfo(PZDataTransformationInfoINPArray& infos)
{
    if (!m_database)
        return SetError(PZ_LOCATION, 1808, PZString(""));
    const int db = DatabaseID();
    infos.SetSize(0);
    std::unordered_set<int> ids;
    for (int b = 0; b < m_database->GetNumBlocks(PZFX_BLOCK_TRANSFORMATION_RESULTS); ++b)
    {
        auto* block =
            static_cast<PZFxTransformationResultsBlock*>(m_database->GetBlock(PZFX_BLOCK_TRANSFORMATION_RESULTS, b));
        if (!block->ReadBlock())
            return SetErrorFrom(PZ_LOCATION, block, "(DB ID %d)", db);
        const int resultID = block->GetResultID();
        if (resultID < 0)
            return SetError(PZ_LOCATION, 1007, "Transformation result block (block ID %d) uses invalid result ID %d (DB ID %d)",
                            block->GetID(), resultID, db);
        if (!ids.insert(resultID).second)
            return SetError(PZ_LOCATION, 1007,
                            "Transformation result block (block ID %d) uses non unique result ID %d (DB ID %d)",
                            block->GetID(), resultID, db);
        auto* info = AddNew<PZDataTransformationInfo>(infos);
        if (!info)
            return SetError(PZ_LOCATION, 1002, PZString(""));
        info->m_iID = resultID;
        info->m_sName = block->GetName();
    }
    return true;
}

bool PZDataPZFxInterface::GetStateInfo(PZDataStateInfoINPArray& infos)
{
    if (!m_database)
        return SetError(PZ_LOCATION, 1808, PZString(""));
    const int db = DatabaseID();
    auto* stateBlock = static_cast<PZFxStateInfoBlock*>(m_database->GetStateInfoBlock());
    if (!stateBlock)
        return SetError(PZ_LOCATION, 1257, "No state info block found (DB ID %d)", db);
    if (!stateBlock->ReadBlock())
        return SetErrorFrom(PZ_LOCATION, stateBlock, "(DB ID %d)", db);
    auto* geometry = static_cast<PZFxGeometryBlock*>(m_database->GetGeometryBlock());
    if (!geometry)
        return SetError(PZ_LOCATION, 1257, "No geometry block found (DB ID %d)", db);
    if (!geometry->ReadBlock())
        return SetErrorFrom(PZ_LOCATION, geometry, "(DB ID %d)", db);
    infos.SetSize(0);
    const int s = stateBlock->GetNumStates();
    if (s == 0)
        return SetError(PZ_LOCATION, 1257,
                        "State info block defines no states, at least one state definition is required. (DB ID %d)", db);
    const int g = geometry->GetNumStates();
    if (g >= 2 && g != s)
        return SetError(PZ_LOCATION, 1257,
                        "State info block defines %d states, and the geometry block %d states.\nIf the geometry changes "
                        "per state, it has to be defined for every state. (DB ID %d)",
                        s, g, db);
    for (int i = 0; i < s; ++i)
    {
        const PZFxStateDefinition& state = *stateBlock->GetState(i);
        auto* info = AddNew<PZDataStateInfo>(infos);
        if (!info)
            return SetError(PZ_LOCATION, 1002, PZString(""));
        info->m_iID = state.ID;
        info->m_sName = state.Name;
        info->m_fRefValue = state.RefValue;
        info->m_refType = state.RefType;
        info->m_iParentID = state.ParentID;
        info->m_bGroup = state.Group;
        const PZFxGeometryState* entry = g == 1 ? geometry->GetState(0) : geometry->GetStateByID(state.ID);
        if (!entry)
            return SetErrorFrom(PZ_LOCATION, geometry, "(DB ID %d)", db);
        info->m_aiModelIDs.AddGrow(1);
        info->m_aiGeometryIDs.AddGrow(entry->geometryID);
    }
    return true;
}

bool PZDataPZFxInterface::GetResultSectionInfo(PZDataResultSectionInfoINPArray& sections,
                                               const PZDataResultInfoINPArray& scalars,
                                               const PZDataResultInfoINPArray& vectors)
{
    if (!PZAddResultSectionInfos(sections, scalars, vectors))
        return SetError(PZ_LOCATION, 1002, PZString(""));
    return true;
}

bool PZDataPZFxInterface::GetSetInfo(PZDataSetInfoINPArray& infos)
{
    if (!m_database)
        return SetError(PZ_LOCATION, 1808, PZString(""));
    const int db = DatabaseID();
    auto* geometry = m_database->GetGeometryBlock();
    if (!geometry)
        return SetError(PZ_LOCATION, 1257, "No geometry block found (DB ID %d)", db);
    if (!geometry->ReadBlock())
        return SetErrorFrom(PZ_LOCATION, geometry, "(DB ID %d)", db);
    infos.SetSize(0);
    for (int b = 0; b < m_database->GetNumBlocks(PZFX_BLOCK_SET); ++b)
    {
        auto* block = static_cast<PZFxSetBlock*>(m_database->GetBlock(PZFX_BLOCK_SET, b));
        if (!block->ReadMetaData())
            return SetErrorFrom(PZ_LOCATION, block, "(DB ID %d)", db);
        auto* info = AddNew<PZDataSetInfo>(infos);
        if (!info)
            return SetError(PZ_LOCATION, 1002, PZString(""));
        info->m_iID = block->GetSetID();
        info->m_sName = block->GetName();
        info->m_type = block->GetItemType();
        info->m_iNumItems = block->GetTotalNumItems();
    }
    return true;
}
