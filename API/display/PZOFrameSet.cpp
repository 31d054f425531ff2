#include "API/display/PZOFrameSet.h"

#include "API/algorithms/PZOCutPlane.h"
#include "API/algorithms/PZOCutSurface.h"
#include "API/algorithms/PZOIsoSurface.h"
#include "API/algorithms/PZOParticleTrace.h"
#include "API/core/PZOChangeStamp.h"
#include "API/core/PZODateTime.h"
#include "API/core/PZOString.h"
#include "API/core/PZOTrace.h"
#include "API/data/PZODataManager.h"
#include "API/data/PZODataMetaData.h"
#include "API/data/PZODataSets.h"
#include "API/data/PZODatabase.h"
#include "API/display/PZOFrame.h"
#include "API/display/PZOFrameGenerator.h"
#include "API/display/PZOFrameSetManager.h"
#include "API/data/PZOFrameSetPartAttributes.h"
#include "API/display/PZOFrameSetSetAttributes.h"
#include "API/display/PZOPart.h"
#include "API/display/PZOAnnotationManager.h"
#include "API/drawing/PZOColorLegend.h"
#include "API/drawing/PZOColorLegendHandler.h"
#include "API/drawing/PZOPrimitive.h"
#include "API/drawing/PZOScalarSettings.h"
#include "API/drawing/PZOVectorSettings.h"
#include "API/files/PZOInfoHandler.h"
#include "API/files/PZOProperties.h"
#include "API/files/PZOPropertyIDs.h"
#include "API/render/PZOClipPlanes.h"
#include "API/display/PZOViewServices.h"
#include "API/display/PZOMirrorHandler.h"
#include "API/display/PZOSelection.h"

#include <cstdarg>
#include <new>
#include <algorithm>
#include <array>

namespace
{
// A record array of n default records, each owned by the frame set; false when it cannot grow.
template <class Array, class Record>
bool FillDefaults(Array& records, int from, int to, PZFrameSet* owner)
{
    for (int i = from; i < to; ++i)
    {
        Record* record = new (std::nothrow) Record;
        if (!record)
            return false;
        if constexpr (requires { record->SetFrameSet(owner); })
            record->SetFrameSet(owner);
        records[i] = record;
    }
    return true;
}

} // namespace

PZFrameSet::PZFrameSet() : m_stamp(PZNextChangeStamp())
{
    SetClassName("PZFrameSet");
    m_userBox.Reset();
    // The part attribute records (data model) reach their frame set through these.
    PZFrameSetPartAttributes::SetFrameSetHooks(
        {[](PZFrameSet& frameSet, int propertyID) { frameSet.OnPartAttributeChanged(propertyID); },
         [](const PZFrameSet& frameSet) { return frameSet.GetDataManager(); }});
    m_cutPlanes = new (std::nothrow) PZCutPlaneManager;
    m_cutSurfaces = new (std::nothrow) PZCutSurfaceManager;
    m_isoSurfaces = new (std::nothrow) PZIsoSurfaceManager;
    m_particleTraces = new (std::nothrow) PZParticleTraceManager;
    m_generator = new (std::nothrow) PZFrameGenerator;
    m_selection = new (std::nothrow) PZSelectionManager;
    m_mirror = new (std::nothrow) PZMirrorHandler;
    m_legends = new (std::nothrow) PZColorLegendHandler;
    m_clipPlanes = new (std::nothrow) PZClipPlaneManager;
    m_annotations = new (std::nothrow) PZAnnotationManager;
    m_primitives = new (std::nothrow) PZPrimitiveManager;
    if (!m_cutPlanes || !m_cutSurfaces || !m_isoSurfaces || !m_particleTraces || !m_generator || !m_selection ||
        !m_mirror || !m_legends || !m_clipPlanes || !m_annotations || !m_primitives)
    {
        // A frame set without its managers cannot be used: it stays, reporting why.
        SetAllocationError(PZ_LOCATION);
        return;
    }
    m_generator->SetFrameSet(this);
    m_selection->SetFrameSet(this);
    m_annotations->SetFrameSet(this);
    for (PZItemManagerBase* items : ItemManagers())
        items->SetFrameSet(this);
}

std::array<PZItemManagerBase*, 4> PZFrameSet::ItemManagers() const
{
    return {m_cutPlanes, m_cutSurfaces, m_isoSurfaces, m_particleTraces};
}

void PZFrameSet::SetParticleTraceManager(PZParticleTraceManager* manager)
{
    if (manager == m_particleTraces)
        return;
    delete m_particleTraces;
    m_particleTraces = manager;
    if (manager)
        manager->SetFrameSet(this);
}

PZFrameSet::~PZFrameSet()
{
    m_frames.SetSize(0);
    m_partAttributes.SetSize(0);
    m_setAttributes.SetSize(0);
    m_scalarSettings.SetSize(0);
    m_vectorSettings.SetSize(0);
    delete m_cutPlanes;
    delete m_cutSurfaces;
    delete m_isoSurfaces;
    delete m_particleTraces;
    delete m_generator;
    delete m_selection;
    delete m_mirror;
    delete m_legends;
    delete m_clipPlanes;
    delete m_annotations;
    delete m_primitives;
}

void PZFrameSet::Dump()
{
    PZTrace(">>>>PZFrameSet");
    PZTrace("  m_iID: %d", m_id);
}

PZFrame* PZFrameSet::CreateFrame() { return new (std::nothrow) PZFrame; }

PZColorLegend* PZFrameSet::CreateColorLegend() { return new (std::nothrow) PZColorLegend; }

bool PZFrameSet::GetItemPosition(int frameIndex, int itemType, const PZPartItemKey& key, const PZVector* offset,
                                 PZVector& position) const
{
    return m_frames[frameIndex]->GetItemPosition(itemType, key, offset, position);
}

bool PZFrameSet::GetItemPositionInfo(int frameIndex, int itemType, const PZPartItemKey& key, int info,
                                     const PZVector* offset, PZVector& position) const
{
    return m_frames[frameIndex]->GetItemPositionInfo(itemType, key, info, offset, position);
}

PZPart* PZFrameSet::CreatePart() { return new (std::nothrow) PZPart(PZ_PART_FEM); }

void PZFrameSet::DeleteAll()
{
    // Both cached boxes go stale: a view must not fit itself to the deleted frames.
    m_undeformedBox.valid = true;
    m_currentBox.valid = true;
    SetNumFrames(0);
    SetNumPartAttributes(0);
    m_scalarSettings.SetSize(0);
    m_vectorSettings.SetSize(0);
    if (m_selection)
        m_selection->Clear();
    if (m_mirror)
        m_mirror->SetDefaults();
    for (PZItemManagerBase* items : ItemManagers())
        if (items)
            items->RemoveAll();
    if (m_clipPlanes)
        m_clipPlanes->RemoveAll();
    if (m_annotations)
        m_annotations->DeleteAnnotations(-1, -1);
    if (m_legends)
        m_legends->RemoveAll();
}

// --- surroundings ---

PZDatabase* PZFrameSet::GetDatabase() const { return m_generator ? m_generator->GetDatabase() : nullptr; }

PZDisplayManager* PZFrameSet::GetDisplayManager() const { return m_owner ? m_owner->GetDisplayManager() : nullptr; }

PZViewManager* PZFrameSet::GetViewManager() const { return PZGetViewServices().GetViewManager(GetDisplayManager()); }

PZDataManager* PZFrameSet::GetDataManager() const { return PZGetViewServices().GetDataManager(GetDisplayManager()); }

PZInfoHandler* PZFrameSet::GetInfoHandler() const { return PZGetViewServices().GetInfoHandler(GetDisplayManager()); }

void PZFrameSet::PrintV(bool detail, const char* format, va_list args) const
{
    PZInfoHandler* handler = GetInfoHandler();
    // Detail lines (timings) cost nothing unless the detail output is on.
    if (!handler || (detail && !handler->IsDebugEnabled()))
        return;
    PZString text;
    text.FormatV(format, args);
    if (detail)
        handler->InfoD(text);
    else
        handler->Info(text);
}

void PZFrameSet::PrintInfo(const char* format, ...) const
{
    va_list args;
    va_start(args, format);
    PrintV(false, format, args);
    va_end(args);
}

void PZFrameSet::PrintDetailInfo(const char* format, ...) const
{
    va_list args;
    va_start(args, format);
    PrintV(true, format, args);
    va_end(args);
}

// --- frames ---

bool PZFrameSet::SetNumFrames(int n)
{
    if (n <= 0)
        return m_frames.SetSize(0);
    return m_frames.SetSize(n);
}

bool PZFrameSet::SetFrame(int index, PZFrame* frame)
{
    if (index < 0 || index >= m_frames.GetCount())
        return false;
    if (m_frames[index] != frame)
        delete m_frames[index];
    m_frames[index] = frame;
    if (frame)
        frame->SetFrameSet(this);
    return true;
}

int PZFrameSet::FindFrameIndex(int stateID) const
{
    for (int i = 0; i < GetNumFrames(); ++i)
        if (m_frames[i] && m_frames[i]->GetStateID() == stateID)
            return i;
    return -1;
}

// --- part attributes ---

bool PZFrameSet::SetNumPartAttributes(int n)
{
    const int old = GetNumPartAttributes();
    if (n == old)
        return true;
    if (!m_partAttributes.SetSize(n < 0 ? 0 : n))
        return false;
    if (n > old && !FillDefaults<PZFrameSetPartAttributesNRPArray, PZFrameSetPartAttributes>(m_partAttributes, old, n, this))
        return SetAllocationError(PZ_LOCATION);
    return true;
}

int PZFrameSet::FindPartAttributesIndex(int, int partID, int, int femModelID) const
{
    for (int i = 0; i < GetNumPartAttributes(); ++i)
    {
        const PZFrameSetPartAttributes* record = m_partAttributes[i];
        if (!record)
            continue;
        int recordPart = -1, recordModel = -1;
        record->GetIDs(&recordPart, &recordModel);
        if (recordPart >= 0 && (partID == -1 || recordPart == partID) &&
            (femModelID == -1 || recordModel == femModelID))
            return i;
    }
    return -1;
}

PZFrameSetPartAttributes* PZFrameSet::FindPartAttributes(int geometryID, int partID, int stateID, int femModelID) const
{
    const int i = FindPartAttributesIndex(geometryID, partID, stateID, femModelID);
    return i >= 0 ? m_partAttributes[i] : nullptr;
}

bool PZFrameSet::GetPartAttributeIDs(int first, int last, PZIntArray& partIDs, PZIntArray* femModelIDs) const
{
    partIDs.SetCount(0);
    if (femModelIDs)
        femModelIDs->SetCount(0);
    const int count = GetNumPartAttributes();
    if (first < 0)
        first = 0;
    if (last < 0)
        last = count - 1;
    if (count == 0 || first >= count || last >= count || last < first)
        return false;
    for (int i = first; i <= last; ++i)
    {
        int partID = -1, femModelID = -1;
        if (m_partAttributes[i])
            m_partAttributes[i]->GetIDs(&partID, &femModelID);
        if (!partIDs.AddGrow(partID) || (femModelIDs && !femModelIDs->AddGrow(femModelID)))
            return false;
    }
    return true;
}

PZString PZFrameSet::GetPartName(int index) const
{
    const PZFrame* frame = GetNumFrames() > 0 ? m_frames[0] : nullptr;
    const PZPart* part = frame && index >= 0 && index < frame->GetNumParts() ? frame->GetPart(index) : nullptr;
    const PZDatabase* database = part ? GetDatabase() : nullptr;
    const PZDatabaseMetaData* metaData = database ? database->GetMetaData() : nullptr;
    const PZDataFEMPartInfo* info =
        metaData ? metaData->GetFEMPartInfo(part->GetPartKey().geometryID, part->GetPartKey().partID) : nullptr;
    return info ? info->m_sName : PZString("");
}

bool PZFrameSet::UpdatePartAttributes()
{
    if (GetNumFrames() == 0)
        return SetNumPartAttributes(0);
    const PZFrame* frame0 = m_frames[0];
    if (!frame0)
        return false;
    const int n = frame0->GetNumParts();

    // Unchanged part list: every record stays, object and settings.
    if (n == GetNumPartAttributes())
    {
        bool same = true;
        for (int i = 0; i < n && same; ++i)
        {
            const PZPart* part = frame0->GetPart(i);
            if (!part)
                continue;
            int partID = -1, femModelID = -1;
            if (m_partAttributes[i])
                m_partAttributes[i]->GetIDs(&partID, &femModelID);
            same = partID >= 0 && partID == part->GetPartKey().partID && femModelID == part->GetPartKey().femModelID;
        }
        if (same)
            return true;
    }

    // The old records in order of (part ID, FEM model ID, index): a binary search then answers
    // the first matching record, as the linear search would, and a rebuild stays O(n log n).
    // Sorted in place: nothing here can throw.
    auto idsOf = [this](int index) {
        int partID = -1, femModelID = -1;
        m_partAttributes[index]->GetIDs(&partID, &femModelID);
        return std::array<int, 3>{partID, femModelID, index};
    };
    PZIntArray order;
    if (!order.Alloc(GetNumPartAttributes(), -1, false))
        return SetAllocationError(PZ_LOCATION);
    for (int i = 0; i < GetNumPartAttributes(); ++i)
        if (m_partAttributes[i] && idsOf(i)[0] >= 0)
            order.AddGrow(i);   // within the allocated size
    std::sort(order.GetData(), order.GetData() + order.GetCount(),
              [&](int a, int b) { return idsOf(a) < idsOf(b); });
    auto findOld = [&](const PZDisplayPartKey& key) -> const PZFrameSetPartAttributes* {
        // Wildcards in a part's key (-1) need the linear search's rules.
        if (key.partID == -1 || key.femModelID == -1)
            return FindPartAttributes(key.geometryID, key.partID, key.stateID, key.femModelID);
        const std::array<int, 3> wanted{key.partID, key.femModelID, -1};
        const int* end = order.GetData() + order.GetCount();
        const int* it = std::lower_bound(static_cast<const int*>(order.GetData()), end, wanted,
                                         [&](int index, const std::array<int, 3>& w) { return idsOf(index) < w; });
        if (it == end || idsOf(*it)[0] != key.partID || idsOf(*it)[1] != key.femModelID)
            return nullptr;
        return m_partAttributes[*it];
    };

    const PZDatabase* database = GetDatabase();
    const PZDatabaseMetaData* metaData = database ? database->GetMetaData() : nullptr;
    PZFrameSetPartAttributesNRPArray records;
    if (!records.SetSize(n) ||
        !FillDefaults<PZFrameSetPartAttributesNRPArray, PZFrameSetPartAttributes>(records, 0, n, this))
        return SetAllocationError(PZ_LOCATION);
    for (int i = 0; i < n; ++i)
    {
        const PZPart* part = frame0->GetPart(i);
        if (part)
        {
            const PZDisplayPartKey& key = part->GetPartKey();
            if (const PZFrameSetPartAttributes* old = findOld(key))
            {
                records[i]->Copy(*old);
                continue;
            }
        }
        PZFrameSetPartAttributes fresh;
        fresh.SetFrameSet(this);
        if (part)
        {
            const PZDisplayPartKey& key = part->GetPartKey();
            const PZDataFEMPartInfo* info = metaData ? metaData->GetFEMPartInfo(key.geometryID, key.partID) : nullptr;
            if (info && info->GetPartAttributes())
                fresh.Copy(*info->GetPartAttributes());
            else
            {
                fresh.SetDefaults(i);
                fresh.SetIDs(key.partID, key.femModelID);
            }
        }
        InitPartAttributes(&fresh);
        records[i]->Copy(fresh);
    }
    m_partAttributes.Swap(records);
    return true;
}

bool PZFrameSet::SetPartAttributesProperty(const PZPropertyValue& value, int first, int last)
{
    const int count = GetNumPartAttributes();
    if (last < 0)
        last = count - 1;
    if (count == 0 || last < first)
        return false;
    bool changed = false;
    for (int i = first; i <= last; ++i)
        if (m_partAttributes[i] && m_partAttributes[i]->ApplyProperty(value))
            changed = true;
    return changed;
}

bool PZFrameSet::GetPartAttributesProperty(PZPropertyValue& value, int first, int last) const
{
    const int count = GetNumPartAttributes();
    if (last < 0)
        last = count - 1;
    bool read = false;
    PZPropertyValue common(value.GetID());
    for (int i = first < 0 ? 0 : first; i <= last && i < count; ++i)
    {
        if (!m_partAttributes[i])
            continue;
        PZPropertyValue current(value.GetID());
        if (!m_partAttributes[i]->GetProperty(value.GetID(), current))
            return false;
        if (read && current != common)
            return false;
        common = current;
        read = true;
    }
    if (read)
        value = common;
    return read;
}

namespace
{
// The typed forms: a value of that type written into, or read out of, one property value.
template <class Fill>
bool SetTyped(PZFrameSet& frameSet, int propertyID, int first, int last, Fill fill)
{
    PZPropertyValue property(propertyID);
    fill(property);
    return frameSet.SetPartAttributesProperty(property, first, last);
}

template <class T, class Read>
bool GetTyped(const PZFrameSet& frameSet, int propertyID, T* value, int first, int last, Read read)
{
    PZPropertyValue property(propertyID);
    if (!frameSet.GetPartAttributesProperty(property, first, last))
        return false;
    if (value)
        read(property, *value);
    return true;
}
} // namespace

bool PZFrameSet::SetPartAttributesBool(int propertyID, bool value, int first, int last)
{
    return SetTyped(*this, propertyID, first, last, [&](PZPropertyValue& p) { p.SetBool(value ? 1 : 0); });
}

bool PZFrameSet::GetPartAttributesBool(int propertyID, bool* value, int first, int last) const
{
    return GetTyped(*this, propertyID, value, first, last, [](const PZPropertyValue& p, bool& v) { v = p.GetBool() != 0; });
}

bool PZFrameSet::SetPartAttributesInt(int propertyID, int value, int first, int last)
{
    return SetTyped(*this, propertyID, first, last, [&](PZPropertyValue& p) { p.SetInt(value); });
}

bool PZFrameSet::GetPartAttributesInt(int propertyID, int* value, int first, int last) const
{
    return GetTyped(*this, propertyID, value, first, last, [](const PZPropertyValue& p, int& v) { v = p.GetInt(); });
}

bool PZFrameSet::SetPartAttributesFloat(int propertyID, float value, int first, int last)
{
    return SetTyped(*this, propertyID, first, last, [&](PZPropertyValue& p) { p.SetFloat(value); });
}

bool PZFrameSet::GetPartAttributesFloat(int propertyID, float* value, int first, int last) const
{
    return GetTyped(*this, propertyID, value, first, last, [](const PZPropertyValue& p, float& v) { v = p.GetFloat(); });
}

bool PZFrameSet::SetPartAttributesColor(int propertyID, const PZubyte* rgb, int first, int last)
{
    return SetTyped(*this, propertyID, first, last,
                    [&](PZPropertyValue& p) { p.SetColor(PZColorByte(rgb[0], rgb[1], rgb[2])); });
}

bool PZFrameSet::GetPartAttributesColor(int propertyID, PZubyte* rgb, int first, int last) const
{
    PZColorByte color;
    if (!GetTyped(*this, propertyID, &color, first, last,
                  [](const PZPropertyValue& p, PZColorByte& v) { v = p.GetColor(); }))
        return false;
    if (rgb)
        rgb[0] = color.red, rgb[1] = color.green, rgb[2] = color.blue;
    return true;
}

void PZFrameSet::SetPartAttributes(int index, const PZFrameSetPartAttributes& record)
{
    m_partAttributes[index]->Copy(record);
}

void PZFrameSet::OnPartAttributeChanged(int propertyID)
{
    switch (propertyID)
    {
    case PZ_PB_PA_VISIBLE:
        m_fringeUpdatePending = true;
        RefreshVisualizationItems(true);
        IncrementChangeCount();
        break;
    case PZ_PB_PA_DISPLACEMENTS:
    case PZ_PB_PA_TRANSFORMATIONS:
        m_currentBox.valid = true;
        for (int i = 0; i < GetNumFrames(); ++i)
            if (m_frames[i])
                m_frames[i]->InvalidateBoundingBox();
        RefreshVisualizationItems(false);
        if (propertyID == PZ_PB_PA_DISPLACEMENTS)
        {
            if (m_generator && m_generator->GetContourResultID().first >= 0)
                UpdateContourLines();
            IncrementChangeCount();
        }
        break;
    case PZ_PB_PA_DRAW_FRINGE_COLORS:
        // Fringe filtering hides polygons only while fringes are drawn.
        for (int i = 0; i < GetNumFrames(); ++i)
            if (m_frames[i] && IsFringeFilterOn())
                m_frames[i]->MarkFringeVisibilityDirty();
        IncrementChangeCount();
        break;
    case PZ_PB_PA_SMOOTH:
    case PZ_PI_PA_FRINGES_TYPE:
    case PZ_PB_PA_TX_ENABLE_TM:
    case PZ_PB_PA_TX_ENVIRONMENTMAPPING:
    case PZ_PS_PA_TX_TEXTURE_IMAGE_NAME:
        IncrementChangeCount();
        break;
    default:
        break;
    }
    Touch();
}

bool PZFrameSet::IsFringeFilterOn() const
{
    if (!m_generator)
        return false;
    const PZIntPair& id = m_generator->GetFringeResultID();
    for (int i = 0; i < GetNumScalarSettings(); ++i)
    {
        const PZScalarSettings* settings = m_scalarSettings[i];
        if (settings && settings->GetResultID() == id)
            return settings->GetFilter();
    }
    return false;
}

void PZFrameSet::RefreshVisualizationItems(bool visiblePartsOnly)
{
    // Particle traces follow every part; the visible-parts-only switch belongs to the surfaces.
    for (PZItemManagerBase* items : ItemManagers())
        if (items && !(visiblePartsOnly && items == m_particleTraces))
            items->RefreshItems(visiblePartsOnly);
}

// --- set attributes ---

PZFrameSetSetAttributes* PZFrameSet::FindSetAttributes(int setID) const
{
    for (int i = 0; i < GetNumSetAttributes(); ++i)
        if (m_setAttributes[i] && m_setAttributes[i]->GetSetID() == setID)
            return m_setAttributes[i];
    return nullptr;
}

bool PZFrameSet::SetNumSetAttributes(int n)
{
    const int old = GetNumSetAttributes();
    if (n == old)
        return true;
    if (!m_setAttributes.SetSize(n < 0 ? 0 : n) ||
        (n > old && !FillDefaults<PZFrameSetSetAttributesNRPArray, PZFrameSetSetAttributes>(m_setAttributes, old, n, this)))
        return SetAllocationError(PZ_LOCATION);
    return true;
}

void PZFrameSet::SetSetAttributes(int index, const PZFrameSetSetAttributes& record)
{
    m_setAttributes[index]->Copy(record);
}

bool PZFrameSet::UpdateSetAttributes()
{
    const PZDatabase* database = GetDatabase();
    if (!database)
        return true;
    // The metadata's list of sets wins over the set manager's.
    PZIntArray setIDs;
    const PZDatabaseMetaData* metaData = database->GetMetaData();
    if (metaData && metaData->m_apSetInfo.GetCount() > 0)
    {
        for (int i = 0; i < metaData->m_apSetInfo.GetCount(); ++i)
        {
            const PZDataSetInfo* info = metaData->m_apSetInfo[i];
            if (!setIDs.AddGrow(info ? info->GetID() : -1))
                return SetAllocationError(PZ_LOCATION);
        }
    }
    else if (const PZDataSetManager* sets = database->GetSetManager())
    {
        for (int i = 0; i < sets->GetNumSets(); ++i)
        {
            const PZDataSet* set = sets->GetSet(i);
            if (!setIDs.AddGrow(set ? set->GetID() : -1))
                return SetAllocationError(PZ_LOCATION);
        }
    }
    const int n = setIDs.GetCount();
    if (n == GetNumSetAttributes())
    {
        bool same = true;
        for (int i = 0; i < n && same; ++i)
            same = m_setAttributes[i] && m_setAttributes[i]->GetSetID() == setIDs[i];
        if (same)
            return true;
    }
    PZFrameSetSetAttributesNRPArray records;
    if (!records.SetSize(n) ||
        !FillDefaults<PZFrameSetSetAttributesNRPArray, PZFrameSetSetAttributes>(records, 0, n, this))
        return SetAllocationError(PZ_LOCATION);
    for (int i = 0; i < n; ++i)
    {
        const int setID = setIDs[i];
        const PZFrameSetSetAttributes* old = setID >= 0 ? FindSetAttributes(setID) : nullptr;
        if (setID < 0)
            records[i]->SetSetID(-1);
        else if (old)
            records[i]->Copy(*old);
        else
        {
            records[i]->SetColorByIndex(i);
            records[i]->SetSetID(setID);
        }
    }
    m_setAttributes.Swap(records);
    return true;
}

// --- bounding boxes ---

bool PZFrameSet::GetBoundingBox(PZBoundingBox& box, int mode, bool noTransform, bool useCache, bool withMirror) const
{
    if (mode == 0 && !noTransform && useCache && !withMirror && !m_currentBox.valid)
    {
        box.min = m_currentBox.min, box.max = m_currentBox.max;
        return true;
    }
    if (mode == 1 && noTransform && !useCache && !withMirror && !m_undeformedBox.valid)
    {
        box.min = m_undeformedBox.min, box.max = m_undeformedBox.max;
        return true;
    }
    bool found = false;
    for (int i = 0; i < GetNumFrames(); ++i)
    {
        PZBoundingBox frameBox;
        if (!m_frames[i] || !m_frames[i]->GetBoundingBox(frameBox, mode, noTransform, useCache, withMirror))
            continue;
        if (!found)
            box.Reset();
        box.Include(frameBox);
        found = true;
    }
    if (m_userBox.IsValid())
    {
        if (!found)
            box.Reset();
        box.Include(m_userBox);
        found = true;
    }
    return found;
}

void PZFrameSet::SetUserBoundingBox(const PZBoundingBox& box)
{
    m_userBox.min = box.min;
    m_userBox.max = box.max;
    m_currentBox.valid = true;
    m_undeformedBox.valid = true;
}

void PZFrameSet::UpdateCachedBoundingBoxes(bool force)
{
    // The stale mark is the box's flag; a computation that finds nothing leaves it stale.
    auto refresh = [this](PZBoundingBox& cache, int mode, bool noTransform, bool useCache) {
        cache.valid = true;
        PZBoundingBox box;
        if (GetBoundingBox(box, mode, noTransform, useCache, false))
        {
            cache.min = box.min, cache.max = box.max;
            cache.valid = false;
        }
    };
    if (force || m_currentBox.valid)
        refresh(m_currentBox, 0, false, true);
    if (force || m_undeformedBox.valid)
        refresh(m_undeformedBox, 1, true, false);
}

// --- change tracking and passes ---

void PZFrameSet::Touch() { m_stamp = PZNextChangeStamp(); }

bool PZFrameSet::UpdateFringeVisibility()
{
    for (int i = 0; i < GetNumFrames(); ++i)
        if (m_frames[i])
            m_frames[i]->UpdateFringeVisibility();
    IncrementChangeCount();
    return true;
}

void PZFrameSet::SetFramesUpToDate(bool upToDate)
{
    for (int i = 0; i < GetNumFrames(); ++i)
        if (m_frames[i])
            m_frames[i]->SetPartsUpToDate(upToDate);
}

bool PZFrameSet::PrepareFrameSet(bool prepareParts)
{
    PZStopWatch watch(true, false);
    UpdateFringeVisibility();
    PrintDetailInfo("PrepareFrameSet -> UpdateFringeVisibility(): Time used: %s", ~watch.GetSecondsText());
    if (prepareParts)
    {
        SetFramesUpToDate(false);
        for (int i = 0; i < GetNumFrames(); ++i)
            if (m_frames[i])
                m_frames[i]->PreparePartsForDrawing();
    }
    UpdateCachedBoundingBoxes(true);
    ScaleVectors();
    PrintDetailInfo("PrepareFrameSet: Time used: %s", ~watch.GetSecondsText());
    return true;
}

bool PZFrameSet::UpdateDisplacements(bool keepUndeformedBox)
{
    for (int i = 0; i < GetNumFrames(); ++i)
        if (m_frames[i])
            m_frames[i]->UpdateDisplacements(keepUndeformedBox);
    RefreshVisualizationItems(false);
    m_currentBox.valid = true;
    if (!keepUndeformedBox)
        m_undeformedBox.valid = true;
    UpdateCachedBoundingBoxes(false);
    IncrementChangeCount();
    Touch();
    return true;
}

void PZFrameSet::SetBeforeFrameCallback(PZFrameCallback callback, int value1, int value2)
{
    m_beforeFrame = callback;
    m_beforeValues[0] = value1, m_beforeValues[1] = value2;
}

void PZFrameSet::SetAfterFrameCallback(PZFrameCallback callback, int value1, int value2)
{
    m_afterFrame = callback;
    m_afterValues[0] = value1, m_afterValues[1] = value2;
}

// --- parts by key, for the selection ---

int PZFrameSet::CollectParts(int partIndex, int geometryID, int partID, PZOArray<PZPart*, PZPart*>& parts) const
{
    parts.SetSize(0);
    for (int f = 0; f < m_frames.GetCount(); ++f)
    {
        const PZFrame* frame = m_frames[f];
        if (!frame)
            continue;
        const auto collect = [&](PZPart* part) {
            if (part && (geometryID == -1 || part->GetGeometryID() == geometryID))
                parts.Add(part);
        };
        if (partIndex >= 0)
        {
            if (partIndex < frame->GetNumParts())
                collect(frame->GetPart(partIndex));
        }
        else if (partID < 0)
        {
            for (int i = 0; i < frame->GetNumParts(); ++i)
                collect(frame->GetPart(i));
        }
        else
        {
            collect(frame->FindPart(partID));
        }
    }
    return parts.GetCount();
}
