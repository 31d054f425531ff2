#include "API/algorithms/PZOItemManager.h"

#include "API/core/PZOError.h"
#include "API/files/PZOAPIProperties.h"

#include <new>

// --- settings ---

bool PZItemSettings::SetName(const PZString& name)
{
    if (m_name.Compare(name) == 0)
        return false;
    m_name = name;
    ++m_modificationCount;
    return true;
}

bool PZItemSettings::SetElementFilter(PZubyte mask, PZubyte value)
{
    if (m_filterMask == mask && m_filterValue == value)
        return false;
    m_filterMask = mask;
    m_filterValue = value;
    ++m_modificationCount;
    return true;
}

bool PZItemSettings::CommonFieldsEqual(const PZItemSettings& o) const
{
    return m_modificationCount == o.m_modificationCount && m_id == o.m_id && m_name.Compare(o.m_name) == 0 &&
           m_scalarResultID == o.m_scalarResultID && m_contourResultID == o.m_contourResultID &&
           m_vectorResultID == o.m_vectorResultID && m_visiblePartsOnly == o.m_visiblePartsOnly &&
           m_filterMask == o.m_filterMask && m_filterValue == o.m_filterValue;
}

// --- manager ---

PZItemManagerBase::PZItemManagerBase(const char* nameFormat, const char* templateName) : m_nameFormat(nameFormat)
{
    m_templateSettings.SetName(PZString(templateName));
    SetItemAttributeDefaults(m_templateAttributes);
}

PZItemManagerBase::~PZItemManagerBase() { RemoveAll(); }

void PZItemManagerBase::SetItemAttributeDefaults(PZFrameSetPartAttributes& attributes)
{
    attributes.SetDefaults(-1);
    attributes.m_general.visible = true;
    attributes.m_general.lighting = true;
    attributes.m_fringe.drawFringeColors = true;
    attributes.m_vector.drawVectors = true;
}

PZItemSettings* PZItemManagerBase::NewSettings(const PZItemSettings& from) const
{
    return new (std::nothrow) PZItemSettings(from);
}

PZFrameSetPartAttributes* PZItemManagerBase::NewPartAttributes(const PZFrameSetPartAttributes& from) const
{
    auto* record = new (std::nothrow) PZFrameSetPartAttributes;
    if (record && !record->Copy(from))
    {
        delete record;
        return nullptr;
    }
    return record;
}

int PZItemManagerBase::Add(int id, bool copyFromCurrent)
{
    if (id < 0)
        id = m_items.GetFreeID();
    else if (FindIndex(id) >= 0)
        return -1;
    const int current = copyFromCurrent ? GetCurrentIndex() : -1;
    const PZItemSettings& settingsFrom = current >= 0 ? *m_items[current] : GetTemplateSettings();
    const PZFrameSetPartAttributes& attributesFrom = current >= 0 ? *m_records[current] : GetTemplatePartAttributes();
    PZItemSettings* settings = NewSettings(settingsFrom);
    PZFrameSetPartAttributes* record = settings ? NewPartAttributes(attributesFrom) : nullptr;
    const int index = record ? m_items.Add(settings) : -1;
    if (index < 0 || m_records.Add(record) < 0)
    {
        if (index >= 0)
            m_items.RemoveAt(index, 1, false);
        delete settings;
        delete record;
        PZAllocError(PZString::FromFormat("%s::Add()", GetClassName()), __FILE_NAME__, __LINE__);
        return -1;
    }
    settings->SetID(id);
    const PZDefaultColor color = PZGetDefaultColor(index);
    const float rgb[3] = {color.r / 255.0f, color.g / 255.0f, color.b / 255.0f};
    record->m_material.SetFrontAndBackColor(rgb);
    record->SetFrameSet(m_frameSet);
    m_currentID = id;
    return index;
}

void PZItemManagerBase::Remove(int index)
{
    if (index == -1)
    {
        m_items.SetSize(0);
        m_records.SetSize(0);
        m_currentID = -1;
        return;
    }
    if (index < 0 || index >= GetNumItems())
        return;
    const bool wasCurrent = m_items[index]->GetID() == m_currentID;
    m_items.RemoveAt(index, 1, true);
    m_records.RemoveAt(index, 1, true);
    if (!wasCurrent)
        return;
    const int n = GetNumItems();
    m_currentID = n == 0 ? -1 : m_items[index < n ? index : n - 1]->GetID();
}

bool PZItemManagerBase::RemoveByID(int id)
{
    const int index = FindIndex(id);
    if (index < 0)
        return false;
    Remove(index);
    return true;
}

bool PZItemManagerBase::SetCurrentID(int id)
{
    if (id != -1 && FindIndex(id) < 0)
        return false;
    m_currentID = id;
    return true;
}

void PZItemManagerBase::SetCurrentIndex(int index)
{
    if (index >= 0 && index < GetNumItems())
        m_currentID = m_items[index]->GetID();
}

bool PZItemManagerBase::GetIndexRange(int index, int& first, int& last) const
{
    if (index == -1)
    {
        first = 0;
        last = GetNumItems() - 1;
        return true;
    }
    if (index < 0 || index >= GetNumItems())
        return false;
    first = last = index;
    return true;
}

void PZItemManagerBase::SetMapScalarResultID(int index, const PZIntPair& id)
{
    ForEachInRange(index, [&](PZItemSettings& s, PZFrameSetPartAttributes&) { s.SetMapScalarResultID(id); });
}

void PZItemManagerBase::SetContourResultID(int index, const PZIntPair& id)
{
    ForEachInRange(index, [&](PZItemSettings& s, PZFrameSetPartAttributes&) { s.SetContourResultID(id); });
}

void PZItemManagerBase::SetMapVectorResultID(int index, const PZIntPair& id)
{
    ForEachInRange(index, [&](PZItemSettings& s, PZFrameSetPartAttributes&) { s.SetMapVectorResultID(id); });
}

int PZItemManagerBase::FindByPair(const PZIntPair& id, const PZIntPair& (PZItemSettings::*pair)() const) const
{
    for (int i = 0; i < GetNumItems(); ++i)
        if ((m_items[i]->*pair)() == id)
            return i;
    return -1;
}

int PZItemManagerBase::FindByMapScalarResult(const PZIntPair& id) const
{
    return FindByPair(id, &PZItemSettings::GetMapScalarResultID);
}

int PZItemManagerBase::FindByContourResult(const PZIntPair& id) const
{
    return FindByPair(id, &PZItemSettings::GetContourResultID);
}

int PZItemManagerBase::FindByMapVectorResult(const PZIntPair& id) const
{
    return FindByPair(id, &PZItemSettings::GetMapVectorResultID);
}

void PZItemManagerBase::AddDefinedIDs(PZIntPairArray& ids, const PZIntPair& (PZItemSettings::*pair)() const) const
{
    for (int i = 0; i < GetNumItems(); ++i)
        if ((m_items[i]->*pair)().first >= 0)
            ids.AddUniqueGrow((m_items[i]->*pair)());
}

int PZItemManagerBase::CollectScalarResultIDs(PZIntPairArray& ids) const
{
    ids.SetCount(0);
    AddDefinedIDs(ids, &PZItemSettings::GetMapScalarResultID);
    AddDefinedIDs(ids, &PZItemSettings::GetContourResultID);
    return ids.GetCount();
}

int PZItemManagerBase::CollectVectorResultIDs(PZIntPairArray& ids) const
{
    ids.SetCount(0);
    AddDefinedIDs(ids, &PZItemSettings::GetMapVectorResultID);
    return ids.GetCount();
}

void PZItemManagerBase::RefreshItems(bool visiblePartsOnly)
{
    for (int i = 0; i < GetNumItems(); ++i)
        if (!visiblePartsOnly || m_items[i]->IsVisiblePartsOnly())
            m_items[i]->IncrementModificationCount();
}

void PZItemManagerBase::SetElementFilter(PZubyte mask, PZubyte value)
{
    for (int i = 0; i < GetNumItems(); ++i)
        m_items[i]->SetElementFilter(mask, value);
}

void PZItemManagerBase::NameIfBlank(int index)
{
    PZItemSettings& settings = *m_items[index];
    if (settings.GetName().IsBlank())
        settings.SetName(PZString::FromFormat(m_nameFormat, settings.GetID()));
}

bool PZItemManagerBase::StartGroup(int index, PZPropertyGroupAPI& group, int classType, int frameSetID) const
{
    if (index < 0 || index >= GetNumItems() || !group.SetClassType(classType) || group.GetNumContexts() < 2)
        return false;
    group.SetContext(0, frameSetID);
    group.SetContext(1, m_items[index]->GetID());
    return true;
}
