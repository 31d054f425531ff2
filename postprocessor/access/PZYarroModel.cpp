#include "postprocessor/access/PZYarroModel.h"

#include "postprocessor/access/PZYarroApplicationServices.h"
#include "postprocessor/access/ResultKeys.h"
#include "postprocessor/access/PZYarroSet.h"
#include "API/data/PZODataMetaData.h"
#include "API/data/PZODataSets.h"
#include "API/data/PZODatabase.h"
#include "postprocessor/access/PZYarroBeamSectionTable.h"
#include "postprocessor/access/PZYarroResultCase.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

PZYarroModel::PZYarroModel() : m_namePrefix("R")
{
    m_transformation.SetIdentity();
    for (int& element : m_firstElementOfType)
        element = -1;
}

PZYarroModel::~PZYarroModel() = default;

bool PZYarroModel::AddChild(int id)
{
    if (!m_childIds)
    {
        m_childIds.reset(new (std::nothrow) PZIntArray());
        if (!m_childIds)
            return false;
    }
    return m_childIds->AddGrow(id);
}

int PZYarroModel::GetChildCount() const
{
    return m_childIds ? m_childIds->GetCount() : 0;
}

int PZYarroModel::GetChild(int i) const
{
    return i >= 0 && i < GetChildCount() ? (*m_childIds)[i] : -1;
}

void PZYarroModel::FreeChildren()
{
    m_childIds.reset();
}

void PZYarroModel::ShiftIds(int offset)
{
    m_id += offset;
    if (m_parentId > 0)
        m_parentId += offset;
    // A child id from a file that cannot be raised without overflowing stays as it is; the
    // reader's tree walk never reads such a child.
    for (int i = 0; i < GetChildCount(); ++i)
        if ((*m_childIds)[i] <= std::numeric_limits<int>::max() - offset)
            (*m_childIds)[i] += offset;
}

void PZYarroModel::SetTransformation(const float* values)
{
    if (values)
        std::memcpy(m_transformation.m, values, sizeof(m_transformation.m));
}

bool PZYarroModel::RegisterElementType(int type, int element)
{
    if (type < 0 || type >= kYarroElementTypeRows || !m_elementTypes.InsertSortedUnique(type))
        return false;
    if (m_firstElementOfType[type] == -1)
        m_firstElementOfType[type] = element;
    return true;
}

int PZYarroModel::GetFirstElementOfType(int type) const
{
    return type >= 0 && type < kYarroElementTypeRows ? m_firstElementOfType[type] : -1;
}

PZString PZYarroModel::GetName() const
{
    if (!m_storedName.IsBlank())
        return m_storedName;
    if (m_parentId <= 0)
        return PZString::FromFormat("%s%d", ~m_namePrefix, m_number);
    if (HasChildren())
        return PZString::FromFormat("%s%dH%d", ~m_namePrefix, m_number, m_index);
    return PZString::FromFormat("SEL%d.IND%d", m_number, m_index);
}

void PZYarroModel::SetBeamProperties(PZYarroBeamSectionTable* table)
{
    m_beamProperties.reset(table);
}

bool PZYarroModel::AddResultCase(PZYarroResultCase* resultCase)
{
    return m_resultCases.Add(resultCase) >= 0;
}

PZYarroResultCase* PZYarroModel::GetResultCase(int i) const
{
    if (i < 0 || i >= m_resultCases.GetCount())
        return nullptr;
    PZYarroResultCase* resultCase = m_resultCases[i];
    return resultCase && !resultCase->IsDeleted() ? resultCase : nullptr;
}

int PZYarroModel::FindResultCaseIndex(int caseId) const
{
    for (int i = 0; i < m_resultCases.GetCount(); ++i)
    {
        const PZYarroResultCase* resultCase = GetResultCase(i);
        if (resultCase && resultCase->GetID() == caseId)
            return i;
    }
    return -1;
}

PZYarroResultCase* PZYarroModel::FindResultCase(int caseId) const
{
    return GetResultCase(FindResultCaseIndex(caseId));
}

bool PZYarroModel::AddElementSet(PZYarroSet* set)
{
    return m_elementSets.Add(set) >= 0;
}

bool PZYarroModel::AddNodeSet(PZYarroSet* set)
{
    return m_nodeSets.Add(set) >= 0;
}

PZYarroSet* PZYarroModel::GetElementSetAt(int i) const
{
    return i >= 0 && i < m_elementSets.GetCount() ? m_elementSets[i] : nullptr;
}

PZYarroSet* PZYarroModel::GetNodeSetAt(int i) const
{
    return i >= 0 && i < m_nodeSets.GetCount() ? m_nodeSets[i] : nullptr;
}

PZYarroSet* PZYarroModel::FindElementSet(int setId) const
{
    return m_elementSets.GetByID(setId);
}

PZYarroSet* PZYarroModel::FindNodeSet(int setId) const
{
    return m_nodeSets.GetByID(setId);
}

PZYarroSet* PZYarroModel::FindSet(int setId) const
{
    PZYarroSet* set = FindElementSet(setId);
    return set ? set : FindNodeSet(setId);
}

namespace {

// The library set with the ID, made and added when missing; null when it cannot be.
PZDataSet* FindOrAddLibrarySet(PZDataSetManager& sets, int id)
{
    if (PZDataSet* set = sets.GetSetByID(id))
        return set;
    PZDataSet* set = new (std::nothrow) PZDataSet;
    if (!set)
        return nullptr;
    set->SetID(id);
    if (sets.AddSet(set) < 0)
    {
        delete set;
        return nullptr;
    }
    return set;
}

// The set information record with the ID, appended when missing; null when it cannot be.
PZDataSetInfo* FindOrAddSetInfo(PZDatabaseMetaData& metaData, int id)
{
    if (PZDataSetInfo* info = metaData.m_apSetInfo.GetByID(id))
        return info;
    PZDataSetInfo* info = new (std::nothrow) PZDataSetInfo;
    if (!info)
        return nullptr;
    info->m_iID = id;
    if (metaData.m_apSetInfo.Add(info) < 0)
    {
        delete info;
        return nullptr;
    }
    return info;
}

}  // namespace

void PZYarroModel::RegisterElementSets() const
{
    PZDatabase* database = GetApplicationServices().GetFirstDatabase();
    PZDataSetManager* sets = database ? database->GetSetManager() : nullptr;
    PZDatabaseMetaData* metaData = database ? database->GetMetaData() : nullptr;
    if (!sets || !metaData)
        return;
    for (int i = 0; i < m_elementSets.GetCount(); ++i)
    {
        const PZYarroSet* record = m_elementSets[i];
        if (!record || record->GetKind() != 2)
            continue;
        const int id = PackSetID(m_id, record->GetID());
        PZDataSet* set = FindOrAddLibrarySet(*sets, id);
        if (!set)
            continue;
        PZDataSetInfo* info = FindOrAddSetInfo(*metaData, id);
        if (!info)
            return;
        info->SetName(record->GetName());
        set->RemoveAllItems();
        set->SetItemType(PZDataSet::kElements);
        PZIntArray members = record->GetMembers();
        std::sort(members.GetData(), members.GetData() + members.GetCount());
        // The model's one part in the static result state has the model's ID, as its geometry
        // has: the library finds set items by both.
        PZPartItemKey item;
        item.SetPart(m_id, m_id);
        for (int m = 0; m < members.GetCount(); ++m)
        {
            item.itemIndex = members[m] - 1;
            set->Add(item);
        }
        sets->IncrementChangeCount();
    }
}
