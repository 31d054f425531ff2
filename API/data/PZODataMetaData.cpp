#include "API/data/PZODataMetaData.h"

#include "API/core/PZOError.h"
#include "API/core/PZOTrace.h"
#include "API/data/PZOFrameSetPartAttributes.h"

namespace
{
const char* const kAnalysisTypeTexts[] = {"Static", "Transient", "Modal", "Non-Linear", "Other"};

PZString JoinIDs(const PZIntArray& ids, const char* whenEmpty)
{
    if (ids.GetCount() == 0)
        return PZString(whenEmpty);
    PZString text;
    for (int i = 0; i < ids.GetCount(); ++i)
        text += PZString::FromFormat(i == 0 ? "%d" : ", %d", ids[i]);
    return text;
}

// Non-group result infos: their IDs (each once) or their count.
void NonGroupIDs(const PZDataResultInfoINPArray& infos, PZIntArray& ids)
{
    ids.Free();
    for (int i = 0; i < infos.GetCount(); ++i)
        if (infos[i] && !infos[i]->m_bGroup)
            ids.AddUniqueGrow(infos[i]->m_iID);
}

int CountNonGroups(const PZDataResultInfoINPArray& infos)
{
    int n = 0;
    for (int i = 0; i < infos.GetCount(); ++i)
        if (infos[i] && !infos[i]->m_bGroup)
            ++n;
    return n;
}

void ResultKeys(const PZDataResultInfoINPArray& infos, PZIntPairArray& keys)
{
    keys.Free();
    for (int i = 0; i < infos.GetCount(); ++i)
    {
        const PZDataResultInfo* info = infos[i];
        if (!info || info->m_bGroup)
            continue;
        if (info->m_aiSectionIDs.GetCount() == 0)
            keys.AddUniqueGrow(PZIntPair(info->m_iID, -1));
        for (int s = 0; s < info->m_aiSectionIDs.GetCount(); ++s)
            keys.AddUniqueGrow(PZIntPair(info->m_iID, info->m_aiSectionIDs[s]));
    }
}

template <class ARRAY>
void DumpRecords(const char* heading, const ARRAY& records)
{
    PZTraceFormatted("%s", heading);
    for (int i = 0; i < records.GetCount(); ++i)
        if (records[i])
            records[i]->Dump();
}

template <class ARRAY>
void AppendCopies(ARRAY& target, const ARRAY& source)
{
    for (int i = 0; i < source.GetCount(); ++i)
    {
        if (!source[i])
            continue;
        auto* copy = new (std::nothrow) std::remove_pointer_t<typename std::remove_reference_t<decltype(source[i])>>(
            *source[i]);
        if (!copy || target.Add(copy) < 0)
        {
            delete copy;
            PZ_ALLOC_ERROR();
            return;
        }
    }
}
} // namespace

void PZGetAnalysisTypeText(PZString& text, int analysisType)
{
    text = PZString(analysisType >= 0 && analysisType < 5 ? kAnalysisTypeTexts[analysisType] : "Unknown");
}

bool PZAddResultSectionInfos(PZDataResultSectionInfoINPArray& sections, const PZDataResultInfoINPArray& scalars,
                             const PZDataResultInfoINPArray& vectors)
{
    for (const PZDataResultInfoINPArray* list : {&scalars, &vectors})
        for (int i = 0; i < list->GetCount(); ++i)
        {
            const PZIntArray& ids = (*list)[i]->m_aiSectionIDs;
            for (int k = 0; k < ids.GetCount(); ++k)
            {
                if (ids[k] < 0 || sections.GetByID(ids[k]))
                    continue;
                auto* section = new (std::nothrow) PZDataResultSectionInfo;
                if (!section || sections.Add(section) < 0)
                {
                    delete section;
                    return false;
                }
                section->m_iID = ids[k];
                section->m_sName = PZString::FromFormat("Section %d", ids[k]);
            }
        }
    return true;
}

// ---- records known by ID and name ----

void PZDataRecord::DumpIDAndName(const char* heading, const char* indent) const
{
    PZTraceFormatted("%s>>%s", indent, heading);
    PZTraceFormatted("%s  m_iID:          %d", indent, m_iID);
    PZTraceFormatted("%s  m_sName:        %s", indent, ~m_sName);
}

// ---- model info ----

PZDataFEMModelInfo::PZDataFEMModelInfo() { SetClassName("PZDataFEMModelInfo"); }

void PZDataFEMModelInfo::Dump()
{
    PZTraceFormatted(">>PZDataFEMModelInfo");
    PZTraceFormatted("  m_iID:                %d", m_iID);
    PZTraceFormatted("  m_sName:              %s", ~m_sName);
    PZTraceFormatted("  m_bReadFromInterface: %d", int(m_bReadFromInterface));
}

// ---- state info ----

PZDataStateInfo::PZDataStateInfo() { SetClassName("PZDataStateInfo"); }
PZDataStateInfo::PZDataStateInfo(const PZDataStateInfo& other) : PZDataStateInfo() { *this = other; }

PZDataStateInfo::~PZDataStateInfo()
{
    delete m_paiScalarResultIDs;
    delete m_paiVectorResultIDs;
    delete m_paiDisplacementResultIDs;
    delete m_paiTensorResultIDs;
    delete m_paiElementResultIDs;
}

PZDataStateInfo& PZDataStateInfo::operator=(const PZDataStateInfo& other)
{
    if (this == &other)
        return *this;
    PZDataRecord::operator=(other);
    m_iParentID = other.m_iParentID;
    m_bGroup = other.m_bGroup;
    m_fRefValue = other.m_fRefValue;
    m_refType = other.m_refType;
    SetScalarResultIDs(other.m_paiScalarResultIDs);
    SetVectorResultIDs(other.m_paiVectorResultIDs);
    SetDisplacementResultIDs(other.m_paiDisplacementResultIDs);
    SetTensorResultIDs(other.m_paiTensorResultIDs);
    SetElementResultIDs(other.m_paiElementResultIDs);
    m_aiModelIDs = other.m_aiModelIDs;
    m_aiGeometryIDs = other.m_aiGeometryIDs;
    return *this;
}

bool PZDataStateInfo::SetList(PZIntArray*& list, const PZIntArray* ids, const char* location)
{
    if (!ids)
    {
        delete list;
        list = nullptr;
        return true;
    }
    if (ids == list)
        return true;
    if (!list)
    {
        list = new (std::nothrow) PZIntArray;
        if (!list)
            return PZAllocError(PZString(location), __FILE_NAME__, __LINE__);
    }
    *list = *ids;
    if (list->GetCount() != ids->GetCount())
        return PZAllocError(PZString(location), __FILE_NAME__, __LINE__);
    return true;
}

bool PZDataStateInfo::SetScalarResultIDs(const PZIntArray* ids)
{
    return SetList(m_paiScalarResultIDs, ids, "PZDataStateInfo::SetScalarResultIDs()");
}
bool PZDataStateInfo::SetVectorResultIDs(const PZIntArray* ids)
{
    return SetList(m_paiVectorResultIDs, ids, "PZDataStateInfo::SetVectorResultIDs()");
}
bool PZDataStateInfo::SetDisplacementResultIDs(const PZIntArray* ids)
{
    return SetList(m_paiDisplacementResultIDs, ids, "PZDataStateInfo::SetDisplacementResultIDs()");
}
bool PZDataStateInfo::SetTensorResultIDs(const PZIntArray* ids)
{
    return SetList(m_paiTensorResultIDs, ids, "PZDataStateInfo::SetTensorResultIDs()");
}
bool PZDataStateInfo::SetElementResultIDs(const PZIntArray* ids)
{
    return SetList(m_paiElementResultIDs, ids, "PZDataStateInfo::SetElementResultIDs()");
}

bool PZDataStateInfo::SetResultIDs(const PZDatabaseMetaData& metaData, const PZIntArray* ids)
{
    if (!ids)
    {
        SetScalarResultIDs(nullptr);
        SetVectorResultIDs(nullptr);
        SetDisplacementResultIDs(nullptr);
        SetTensorResultIDs(nullptr);
        return SetElementResultIDs(nullptr);
    }
    const PZDataResultInfoINPArray* kinds[5] = {&metaData.m_apScalarInfo, &metaData.m_apVectorInfo,
                                                &metaData.m_apDisplacementInfo, &metaData.m_apTensorInfo,
                                                &metaData.m_apElementResultInfo};
    PZIntArray lists[5];
    for (int k = 0; k < ids->GetCount(); ++k)
    {
        const int id = (*ids)[k];
        if (metaData.m_apVisibilityResultInfo.FindByID(id) >= 0)
            continue;
        int found = -1;
        int matches = 0;
        for (int kind = 0; kind < 5; ++kind)
        {
            if (kinds[kind]->FindByID(id) >= 0)
            {
                found = kind;
                ++matches;
            }
        }
        // An ID of two kinds is ambiguous; a group carries no data.
        if (matches != 1 || kinds[found]->GetByID(id)->m_bGroup)
            continue;
        if (!lists[found].AddGrow(id))
            return PZ_ALLOC_ERROR();
    }
    bool ok = SetScalarResultIDs(&lists[0]);
    ok = SetVectorResultIDs(&lists[1]) && ok;
    ok = SetDisplacementResultIDs(&lists[2]) && ok;
    ok = SetTensorResultIDs(&lists[3]) && ok;
    return SetElementResultIDs(&lists[4]) && ok;
}

PZString PZDataStateInfo::GetRefTypeText() const
{
    static const char* const kTexts[] = {"Time", "Frequency", "Load case"};
    return PZString(m_refType >= 0 && m_refType < 3 ? kTexts[m_refType] : "");
}

void PZDataStateInfo::Dump()
{
    PZTraceFormatted(">>PZDataStateInfo");
    PZTraceFormatted("  m_iID:          %d", m_iID);
    PZTraceFormatted("  m_iParentID:    %d", m_iParentID);
    PZTraceFormatted("  m_bGroup:       %d", int(m_bGroup));
    PZTraceFormatted("  m_sName:        %s", ~m_sName);
    const int n = m_aiModelIDs.GetCount() < m_aiGeometryIDs.GetCount() ? m_aiModelIDs.GetCount()
                                                                        : m_aiGeometryIDs.GetCount();
    for (int i = 0; i < n; ++i)
        PZTraceFormatted("  Model/Geo map:  Mod: %5d - Geo: %5d", m_aiModelIDs[i], m_aiGeometryIDs[i]);
}

// ---- part and geometry info ----

PZDataFEMPartInfo::PZDataFEMPartInfo() { SetClassName("PZDataFEMPartInfo"); }
PZDataFEMPartInfo::PZDataFEMPartInfo(const PZDataFEMPartInfo& other) : PZDataFEMPartInfo() { *this = other; }
PZDataFEMPartInfo::~PZDataFEMPartInfo() { delete m_pPartAttributes; }

PZDataFEMPartInfo& PZDataFEMPartInfo::operator=(const PZDataFEMPartInfo& other)
{
    if (this == &other)
        return *this;
    PZDataRecord::operator=(other);
    m_sDescription = other.m_sDescription;
    if (!other.m_pPartAttributes)
        return *this;
    delete m_pPartAttributes;
    m_pPartAttributes = new (std::nothrow) PZFrameSetPartAttributes;
    if (!m_pPartAttributes || !m_pPartAttributes->Copy(*other.m_pPartAttributes))
    {
        delete m_pPartAttributes;
        m_pPartAttributes = nullptr;
        PZAllocError(PZString("PZDataFEMPartInfo::operator=()"), __FILE_NAME__, __LINE__);
    }
    return *this;
}

void PZDataFEMPartInfo::SetPartAttributes(PZFrameSetPartAttributes* attributes)
{
    if (attributes == m_pPartAttributes)
        return;
    delete m_pPartAttributes;
    m_pPartAttributes = attributes;
}

void PZDataFEMPartInfo::Dump()
{
    DumpIDAndName("PZDataFEMPartInfo", "   ");
    PZTraceFormatted("     m_sDescription: %s", ~m_sDescription);
}

PZDataFEMGeometryInfo::PZDataFEMGeometryInfo() { SetClassName("PZDataFEMGeometryInfo"); }
PZDataFEMGeometryInfo::PZDataFEMGeometryInfo(const PZDataFEMGeometryInfo& other) : PZDataFEMGeometryInfo()
{
    *this = other;
}

PZDataFEMGeometryInfo& PZDataFEMGeometryInfo::operator=(const PZDataFEMGeometryInfo& other)
{
    if (this == &other)
        return *this;
    m_iID = other.m_iID;
    m_sName = other.m_sName;
    m_sDescription = other.m_sDescription;
    AppendCopies(m_apPartInfo, other.m_apPartInfo);
    return *this;
}

bool PZDataFEMGeometryInfo::HasGeometryID(int geometryID) const
{
    return m_iID.GetCount() == 0 || m_iID.Find(geometryID) >= 0;
}

void PZDataFEMGeometryInfo::GetPartIDs(PZIntArray& ids) const
{
    ids.Free();
    for (int i = 0; i < m_apPartInfo.GetCount(); ++i)
        if (m_apPartInfo[i])
            ids.AddUniqueGrow(m_apPartInfo[i]->m_iID);
}

void PZDataFEMGeometryInfo::Dump()
{
    PZTraceFormatted(">>PZDataFEMGeometryInfo");
    PZTraceFormatted("  m_iID:          %s", ~JoinIDs(m_iID, ""));
    PZTraceFormatted("  m_sName:        %s", ~m_sName);
    PZTraceFormatted("  m_sDescription: %s", ~m_sDescription);
    PZTraceFormatted(" ");
    for (int i = 0; i < m_apPartInfo.GetCount(); ++i)
        if (m_apPartInfo[i])
            m_apPartInfo[i]->Dump();
}

// ---- result, set, transformation, section and property infos ----

PZDataResultInfo::PZDataResultInfo() { SetClassName("PZDataResultInfo"); }

int PZDataResultInfo::GetNumComponents() const
{
    static const int kComponents[] = {1, 3, 3, 0, 6, 0};
    return m_resultType >= 0 && m_resultType < 6 ? kComponents[m_resultType] : 0;
}

void PZDataResultInfo::Dump()
{
    PZTraceFormatted(">>PZDataResultInfo");
    PZTraceFormatted("  m_iID:          %d", m_iID);
    PZTraceFormatted("  m_iParentID:    %d", m_iParentID);
    PZTraceFormatted("  m_bGroup:       %d", int(m_bGroup));
    PZTraceFormatted("  m_sName:        %s", ~m_sName);
    PZTraceFormatted("  m_sOrigName:    %s", ~m_sOrigName);
    PZTraceFormatted("  m_resultType:   %d", m_resultType);
    PZTraceFormatted("  m_aiSectionIDs:   %s", ~JoinIDs(m_aiSectionIDs, "ALL"));
}

PZDataSetInfo::PZDataSetInfo() { SetClassName("PZDataSetInfo"); }

void PZDataSetInfo::Dump()
{
    DumpIDAndName("PZDataSetInfo");
    PZTraceFormatted("  m_sDescription: %s", ~m_sDescription);
    PZTraceFormatted("  m_type:\t\t %d", m_type);
    PZTraceFormatted("  m_iNumItems:    %d", m_iNumItems);
}

PZDataTransformationInfo::PZDataTransformationInfo() { SetClassName("PZDataTransformationInfo"); }
PZDataTransformationInfo::PZDataTransformationInfo(const PZDataTransformationInfo& other) : PZDataRecord(other) {}

PZDataTransformationInfo& PZDataTransformationInfo::operator=(const PZDataTransformationInfo& other)
{
    PZDataRecord::operator=(other);
    return *this;
}

void PZDataTransformationInfo::Dump() { DumpIDAndName("PZDataTransformationInfo"); }

PZDataResultSectionInfo::PZDataResultSectionInfo() { SetClassName("PZDataResultSectionInfo"); }

void PZDataResultSectionInfo::Dump() { DumpIDAndName("PZDataResultSectionInfo"); }

PZDataElementPropertyName::PZDataElementPropertyName() { SetClassName("PZDataElementPropertyName"); }

void PZDataElementPropertyName::Dump() { DumpIDAndName("PZDataElementPropertyName", "   "); }

PZDataElementPropertyInfo::PZDataElementPropertyInfo() { SetClassName("PZDataElementPropertyInfo"); }
PZDataElementPropertyInfo::PZDataElementPropertyInfo(const PZDataElementPropertyInfo& other)
    : PZDataElementPropertyInfo()
{
    *this = other;
}

PZDataElementPropertyInfo& PZDataElementPropertyInfo::operator=(const PZDataElementPropertyInfo& other)
{
    m_iIndex = other.m_iIndex;
    m_sName = other.m_sName;
    return *this;
}

void PZDataElementPropertyInfo::Dump()
{
    PZTraceFormatted(">>PZDataElementPropertyInfo");
    PZTraceFormatted("  m_iIndex:       %d", m_iIndex);
    PZTraceFormatted("  m_sName:        %s", ~m_sName);
    PZTraceFormatted(" ");
    for (int i = 0; i < m_apNames.GetCount(); ++i)
        if (m_apNames[i])
            m_apNames[i]->Dump();
}

// ---- the metadata ----

PZDatabaseMetaData::PZDatabaseMetaData(PZDatabase* database) : m_database(database)
{
    SetClassName("PZDatabaseMetaData");
}

PZDatabaseMetaData::PZDatabaseMetaData() { SetClassName("PZDatabaseMetaData"); }

void PZDatabaseMetaData::Clear()
{
    m_apFEMModelInfo.SetSize(0);
    m_apStateInfo.SetSize(0);
    m_apFEMGeometryInfo.SetSize(0);
    m_apScalarInfo.SetSize(0);
    m_apVectorInfo.SetSize(0);
    m_apDisplacementInfo.SetSize(0);
    m_apVisibilityResultInfo.SetSize(0);
    m_apTensorInfo.SetSize(0);
    m_apElementResultInfo.SetSize(0);
    m_apTransformationInfo.SetSize(0);
    m_apSetInfo.SetSize(0);
    m_apResultSectionInfo.SetSize(0);
    m_apElementPropertyInfo.SetSize(0);
}

void PZDatabaseMetaData::GetStateIDs(PZIntArray& ids) const
{
    ids.Free();
    for (int i = 0; i < m_apStateInfo.GetCount(); ++i)
        if (m_apStateInfo[i] && !m_apStateInfo[i]->m_bGroup)
            ids.AddUniqueGrow(m_apStateInfo[i]->m_iID);
}

void PZDatabaseMetaData::GetFEMModelIDs(PZIntArray& ids) const
{
    ids.Free();
    for (int i = 0; i < m_apFEMModelInfo.GetCount(); ++i)
        if (m_apFEMModelInfo[i])
            ids.AddUniqueGrow(m_apFEMModelInfo[i]->m_iID);
}

void PZDatabaseMetaData::GetScalarResultIDs(PZIntArray& ids) const { NonGroupIDs(m_apScalarInfo, ids); }
void PZDatabaseMetaData::GetVectorResultIDs(PZIntArray& ids) const { NonGroupIDs(m_apVectorInfo, ids); }
void PZDatabaseMetaData::GetDisplacementResultIDs(PZIntArray& ids) const { NonGroupIDs(m_apDisplacementInfo, ids); }
void PZDatabaseMetaData::GetElementResultIDs(PZIntArray& ids) const { NonGroupIDs(m_apElementResultInfo, ids); }

void PZDatabaseMetaData::GetSetIDs(PZIntArray& ids) const
{
    ids.Free();
    for (int i = 0; i < m_apSetInfo.GetCount(); ++i)
        if (m_apSetInfo[i])
            ids.AddGrow(m_apSetInfo[i]->m_iID);
}

void PZDatabaseMetaData::GetTransformationIDs(PZIntArray& ids) const
{
    ids.Free();
    for (int i = 0; i < m_apTransformationInfo.GetCount(); ++i)
        if (m_apTransformationInfo[i])
            ids.AddUniqueGrow(m_apTransformationInfo[i]->m_iID);
}

void PZDatabaseMetaData::GetGeometryIDs(PZIntArray& ids) const
{
    ids.Free();
    for (int i = 0; i < m_apFEMGeometryInfo.GetCount(); ++i)
        if (m_apFEMGeometryInfo[i])
            ids.AddUniqueGrow(m_apFEMGeometryInfo[i]->m_iID);
}

void PZDatabaseMetaData::GetPartIDs(PZIntArray& ids) const
{
    ids.Free();
    PZIntArray partIDs;
    for (int i = 0; i < m_apFEMGeometryInfo.GetCount(); ++i)
    {
        if (!m_apFEMGeometryInfo[i])
            continue;
        m_apFEMGeometryInfo[i]->GetPartIDs(partIDs);
        ids.AddUniqueGrow(partIDs);
    }
}

void PZDatabaseMetaData::GetScalarResultKeys(PZIntPairArray& keys) const { ResultKeys(m_apScalarInfo, keys); }
void PZDatabaseMetaData::GetVectorResultKeys(PZIntPairArray& keys) const { ResultKeys(m_apVectorInfo, keys); }
void PZDatabaseMetaData::GetDisplacementResultKeys(PZIntPairArray& keys) const
{
    ResultKeys(m_apDisplacementInfo, keys);
}

int PZDatabaseMetaData::GetNumStates() const
{
    int n = 0;
    for (int i = 0; i < m_apStateInfo.GetCount(); ++i)
        if (m_apStateInfo[i] && !m_apStateInfo[i]->m_bGroup)
            ++n;
    return n;
}

int PZDatabaseMetaData::GetNumScalarResults() const { return CountNonGroups(m_apScalarInfo); }
int PZDatabaseMetaData::GetNumVectorResults() const { return CountNonGroups(m_apVectorInfo); }
int PZDatabaseMetaData::GetNumDisplacementResults() const { return CountNonGroups(m_apDisplacementInfo); }
int PZDatabaseMetaData::GetNumVisibilityResults() const { return CountNonGroups(m_apVisibilityResultInfo); }
int PZDatabaseMetaData::GetNumTensorResults() const { return CountNonGroups(m_apTensorInfo); }
int PZDatabaseMetaData::GetNumElementResults() const { return CountNonGroups(m_apElementResultInfo); }

void PZDatabaseMetaData::GetResultIndices(const PZDataResultInfoINPArray& infos, bool withGroups,
                                          PZIntArray& indices, const PZIntArray* filter)
{
    indices.Free();
    if (infos.GetCount() == 0 || (filter && filter->GetCount() == 0))
        return;

    PZIntArray groups;   // indices of the groups the climb may pass
    for (int i = 0; i < infos.GetCount(); ++i)
    {
        const PZDataResultInfo* info = infos[i];
        if (!info)
            continue;
        const bool selected = filter ? filter->Find(info->m_iID) >= 0 : !info->m_bGroup;
        if (selected)
            indices.AddGrow(i);
        else if (withGroups && info->m_bGroup)
            groups.AddGrow(i);
    }
    if (!withGroups || groups.GetCount() == 0)
        return;

    // Each ancestor is listed once; a parent that names no group of the list is a broken tree:
    // the climb ends there and the missing parent is not listed (it has no index to give).
    PZIntArray ancestors;
    PZIntArray ancestorIndices;
    const int selectedCount = indices.GetCount();
    for (int k = 0; k < selectedCount; ++k)
    {
        int parentID = infos[indices[k]]->m_iParentID;
        while (parentID != -1 && ancestors.Find(parentID) < 0)
        {
            int found = -1;
            for (int g = 0; g < groups.GetCount() && found < 0; ++g)
                if (infos[groups[g]]->m_iID == parentID)
                    found = groups[g];
            if (found < 0)
                break;
            ancestors.AddGrow(parentID);
            ancestorIndices.AddGrow(found);
            parentID = infos[found]->m_iParentID;
        }
    }
    indices.AddGrow(ancestorIndices);
}

void PZDatabaseMetaData::GetScalarResultIndices(bool withGroups, PZIntArray& indices, const PZIntArray* filter) const
{
    GetResultIndices(m_apScalarInfo, withGroups, indices, filter);
}
void PZDatabaseMetaData::GetVectorResultIndices(bool withGroups, PZIntArray& indices, const PZIntArray* filter) const
{
    GetResultIndices(m_apVectorInfo, withGroups, indices, filter);
}
void PZDatabaseMetaData::GetDisplacementResultIndices(bool withGroups, PZIntArray& indices,
                                                      const PZIntArray* filter) const
{
    GetResultIndices(m_apDisplacementInfo, withGroups, indices, filter);
}
void PZDatabaseMetaData::GetTensorResultIndices(bool withGroups, PZIntArray& indices, const PZIntArray* filter) const
{
    GetResultIndices(m_apTensorInfo, withGroups, indices, filter);
}
void PZDatabaseMetaData::GetElementResultIndices(bool withGroups, PZIntArray& indices,
                                                 const PZIntArray* filter) const
{
    GetResultIndices(m_apElementResultInfo, withGroups, indices, filter);
}

PZDataFEMPartInfo* PZDatabaseMetaData::GetFEMPartInfo(int geometryID, int partID) const
{
    for (int i = 0; i < m_apFEMGeometryInfo.GetCount(); ++i)
    {
        const PZDataFEMGeometryInfo* info = m_apFEMGeometryInfo[i];
        if (!info || !info->HasGeometryID(geometryID))
            continue;
        if (PZDataFEMPartInfo* part = info->m_apPartInfo.GetByID(partID))
            return part;
    }
    return nullptr;
}

void PZDatabaseMetaData::Dump()
{
    PZTraceFormatted(">>PZDatabaseMetaData");
    PZTraceFormatted(">>------------------------------------");
    DumpRecords("\n#### Dumping m_apFEMModelInfo", m_apFEMModelInfo);
    DumpRecords("\n\n#### Dumping m_apStateInfo", m_apStateInfo);
    DumpRecords("\n\n#### Dumping m_apFEMGeometryInfo", m_apFEMGeometryInfo);
    DumpRecords("\n\n#### Dumping m_apScalarInfo", m_apScalarInfo);
    DumpRecords("\n\n#### Dumping m_apVectorInfo", m_apVectorInfo);
    DumpRecords("\n\n#### Dumping m_apDisplacementInfo", m_apDisplacementInfo);
    DumpRecords("\n\n#### Dumping m_apTransformationInfo", m_apTransformationInfo);
    DumpRecords("\n\n#### Dumping m_apVisibilityResultInfo", m_apVisibilityResultInfo);
    DumpRecords("\n\n#### Dumping m_apTensorInfo", m_apTensorInfo);
    DumpRecords("\n\n#### Dumping m_apElementResultInfo", m_apElementResultInfo);
    DumpRecords("\n\n#### Dumping m_apSetInfo", m_apSetInfo);
    DumpRecords("\n\n#### Dumping m_apResultSectionInfo", m_apResultSectionInfo);
    DumpRecords("\n\n#### Dumping m_apElementPropertyInfo", m_apElementPropertyInfo);
}
