// Result settings, ranges and legends of a frame set: the scalar and vector settings lists, value
// ranges merged over all frames, legend ranges and recolouring, vector scaling, the parts legend,
// and the legends a view draws (where they go in a view: PZOFrameSetLegendPlacement.cpp).
#include "API/algorithms/PZOCutPlane.h"
#include "API/algorithms/PZOCutSurface.h"
#include "API/algorithms/PZOIsoSurface.h"
#include "API/algorithms/PZOParticleTrace.h"
#include "API/core/PZOCompositeArrays.h"
#include "API/core/PZODateTime.h"
#include "API/core/PZOString.h"
#include "API/data/PZODataMetaData.h"
#include "API/data/PZODatabase.h"
#include "API/display/PZOFrame.h"
#include "API/display/PZOFrameGenerator.h"
#include "API/display/PZOFrameSet.h"
#include "API/data/PZOFrameSetPartAttributes.h"
#include "API/display/PZOPart.h"
#include "API/render/PZOBitmapFont.h"
#include "API/drawing/PZOColorLegend.h"
#include "API/drawing/PZOColorLegendHandler.h"
#include "API/drawing/PZOScalarSettings.h"
#include "API/drawing/PZOVectorSettings.h"
#include "API/render/PZODrawContext.h"

#include <algorithm>
#include <cfloat>

namespace
{
const PZIntPair kUndefinedResultID(-1, -1);

bool IsUndefined(const PZIntPair& resultID) { return resultID == kUndefinedResultID; }

// Settings of the given result ID, or of every result when it is undefined.
bool Matches(const PZIntPair& settingsID, const PZIntPair& wanted)
{
    return IsUndefined(wanted) || settingsID == wanted;
}

// Finds by result ID; -1 when absent.
template <class Array>
int FindByResultID(const Array& settings, const PZIntPair& resultID)
{
    for (int i = 0; i < settings.GetCount(); ++i)
        if (settings[i] && settings[i]->GetResultID() == resultID)
            return i;
    return -1;
}

// Appends settings the array does not hold yet; the array owns them in every case. 1 added,
// 0 already held, -1 the array could not grow (both deleted).
template <class Array, class Settings>
int AddOwned(Array& array, Settings* settings)
{
    if (!settings)
        return 0;
    if (FindByResultID(array, settings->GetResultID()) >= 0)
    {
        delete settings;
        return 0;
    }
    if (array.Add(settings) < 0)
    {
        delete settings;
        return -1;
    }
    return 1;
}

template <class Array>
bool RemoveByResultID(Array& array, const PZIntPair& resultID)
{
    const int i = FindByResultID(array, resultID);
    if (i < 0)
        return false;
    array.RemoveAt(i, 1, false);
    return true;
}

float LargestEdge(const PZBoundingBox& box)
{
    return std::max({box.max.x - box.min.x, box.max.y - box.min.y, box.max.z - box.min.z});
}

// Legend kinds.
constexpr int kScalarLegends = 0;
constexpr int kItemColorLegend = 1;
constexpr int kPartsLegend = 2;

// Fringes types of the part attributes.
enum FringesType
{
    FRINGES_RESULT = 0,
    FRINGES_NODE_AVERAGE = 1,
    FRINGES_ITEM_COLORS = 2,
    FRINGES_AUTO = 3,
    FRINGES_NONE = 4
};

constexpr int kDisplayModeAlways = 1;
constexpr int kDisplayModeNever = 2;

// The union of the ranges frameRange(frame, range) reports over every frame; invalid when none has one.
template <typename FrameRange> bool UnionOverFrames(const PZFrameSet& set, PZMinMax& range, FrameRange frameRange)
{
    range.Reset();
    for (int i = 0; i < set.GetNumFrames(); ++i)
    {
        PZMinMax one;
        const PZFrame* frame = set.GetFrame(i);
        if (frame && frameRange(*frame, one))
            range.Include(one);
    }
    return range.IsValid();
}

} // namespace

// --- settings ---

bool PZFrameSet::AddScalarSettings(PZScalarSettings* settings)
{
    const int added = AddOwned(m_scalarSettings, settings);
    return added < 0 ? SetAllocationError(PZ_LOCATION) : added > 0;
}

bool PZFrameSet::AddVectorSettings(PZVectorSettings* settings)
{
    const int added = AddOwned(m_vectorSettings, settings);
    return added < 0 ? SetAllocationError(PZ_LOCATION) : added > 0;
}

int PZFrameSet::FindScalarSettingsIndex(const PZIntPair& resultID) const
{
    return FindByResultID(m_scalarSettings, resultID);
}

int PZFrameSet::GetScalarResultMapping(int resultID) const
{
    const PZDatabase* database = GetDatabase();
    const PZDatabaseMetaData* meta = database ? database->GetMetaData() : nullptr;
    if (!meta)
        return -1;
    for (int r = 0; r < meta->m_apScalarInfo.GetCount(); ++r)
        if (const PZDataResultInfo* info = meta->m_apScalarInfo[r]; info && info->m_iID == resultID)
            return info->m_resultMapping;
    return -1;
}

PZScalarSettings* PZFrameSet::GetScalarSettings(const PZIntPair& resultID) const
{
    const PZIntPair id = IsUndefined(resultID) && m_generator ? m_generator->GetFringeResultID() : resultID;
    const int i = FindScalarSettingsIndex(id);
    return i >= 0 ? m_scalarSettings[i] : nullptr;
}

bool PZFrameSet::RemoveScalarSettings(const PZIntPair& resultID)
{
    return RemoveByResultID(m_scalarSettings, resultID);
}

int PZFrameSet::FindVectorSettingsIndex(const PZIntPair& resultID) const
{
    return FindByResultID(m_vectorSettings, resultID);
}

PZVectorSettings* PZFrameSet::GetVectorSettings(const PZIntPair& resultID) const
{
    const int i = FindVectorSettingsIndex(resultID);
    return i >= 0 ? m_vectorSettings[i] : nullptr;
}

bool PZFrameSet::RemoveVectorSettings(const PZIntPair& resultID)
{
    return RemoveByResultID(m_vectorSettings, resultID);
}

bool PZFrameSet::SetVectorScaleFactor(float factor, const PZIntPair& resultID)
{
    PZVectorSettings* settings = GetVectorSettings(resultID);
    if (!settings)
        return false;
    settings->SetVectorScaleFactor(factor);
    return true;
}

// --- ranges ---

bool PZFrameSet::GetScalarResultRange(const PZIntPair& resultID, PZMinMax& range) const
{
    return UnionOverFrames(*this, range,
                           [&](const PZFrame& f, PZMinMax& r) { return f.GetScalarResultRange(resultID, r); });
}

bool PZFrameSet::GetVectorResultRange(PZMinMax& range, const PZIntPair& resultID) const
{
    return UnionOverFrames(*this, range,
                           [&](const PZFrame& f, PZMinMax& r) { return f.GetVectorResultRange(resultID, r); });
}

bool PZFrameSet::GetDisplacementRange(PZMinMax& range) const
{
    return UnionOverFrames(*this, range, [](const PZFrame& f, PZMinMax& r) { return f.GetDisplacementRange(r); });
}

float PZFrameSet::GetAutoDisplacementScale(float fraction) const
{
    PZMinMax range;
    PZBoundingBox box;
    if (!GetDisplacementRange(range) || !GetBoundingBox(box, 1, false, true, false) || range.max == 0.0f)
        return FLT_MAX;
    return LargestEdge(box) / range.max * fraction;
}

bool PZFrameSet::SetScalarRange(float min, float max, const PZIntPair& resultID)
{
    if (GetNumScalarSettings() == 0)
        return false;
    for (int i = 0; i < GetNumScalarSettings(); ++i)
    {
        const PZScalarSettings* settings = m_scalarSettings[i];
        if (!settings || !Matches(settings->GetResultID(), resultID))
            continue;
        const PZIntPair id = settings->GetResultID();
        PZColorLegend* legend = GetColorLegend(0, id);
        if (!legend)
            continue;
        PZFloatRange range(min, max);
        if (max < min)
        {
            PZMinMax full;
            if (!GetScalarResultRange(id, full))
                return false;
            range = PZFloatRange(full.min, full.max);
        }
        legend->SetRange(range, true);
        UpdateFringesAndContours(id, false);
    }
    return true;
}

void PZFrameSet::SetFullScalarRange(const PZIntPair& resultID)
{
    PZMinMax range;
    if (GetScalarResultRange(resultID, range))
        SetScalarRange(range.min, range.max, resultID);
}

void PZFrameSet::UpdateFringesAndContours(const PZIntPair& resultID, bool force)
{
    SetFramesUpToDate(false);
    PZStopWatch watch(true, false);
    for (int i = 0; i < GetNumScalarSettings(); ++i)
    {
        const PZScalarSettings* settings = m_scalarSettings[i];
        if (!settings || !Matches(settings->GetResultID(), resultID))
            continue;
        const PZIntPair id = settings->GetResultID();
        PZColorLegend* legend = GetColorLegend(0, id);
        // Once one legend changed, every later result is recoloured too.
        if (legend && legend->GetFringesOutdated())
            force = true;
        for (int f = 0; f < GetNumFrames(); ++f)
            if (m_frames[f])
                m_frames[f]->UpdateResultColors(id, force);
        if (legend)
            legend->SetFringesOutdated(false);
    }
    PrintDetailInfo("Fringes and contour lines updated, time used: %s", ~watch.GetSecondsText());
    SetFramesUpToDate(true);
    IncrementChangeCount();
}

void PZFrameSet::UpdateAllContourLines()
{
    for (int f = 0; f < GetNumFrames(); ++f)
    {
        const PZFrame* frame = m_frames[f];
        for (int p = 0; frame && p < frame->GetNumParts(); ++p)
            if (PZPart* part = frame->GetPart(p))
                part->UpdateContourLines();
    }
}

void PZFrameSet::UpdateContourLines() { UpdateAllContourLines(); }

bool PZFrameSet::UpdateVectorScaling(const PZIntPair& resultID)
{
    if (GetNumVectorSettings() == 0)
        return false;
    PZBoundingBox box;
    if (!GetBoundingBox(box, 1, true, true, false))
    {
        box.min = PZVector(0.0f, 0.0f, 0.0f);
        box.max = PZVector(1.0f, 1.0f, 1.0f);
    }
    for (int i = 0; i < GetNumVectorSettings(); ++i)
    {
        PZVectorSettings* settings = m_vectorSettings[i];
        PZMinMax range;
        if (settings && Matches(settings->GetResultID(), resultID) &&
            GetVectorResultRange(range, settings->GetResultID()))
            settings->ComputeAutomaticScaleFactor(box, range.max);
    }
    return true;
}

void PZFrameSet::ScaleVectors() { UpdateVectorScaling(kUndefinedResultID); }

// --- result IDs in use ---

void PZFrameSet::CollectResultIDs(PZIntPairArray& resultIDs, bool withGenerator) const
{
    resultIDs.SetCount(0);
    if (withGenerator && m_generator)
    {
        resultIDs.AddUniqueGrow(m_generator->GetFringeResultID());
        resultIDs.AddUniqueGrow(m_generator->GetContourResultID());
    }
    const PZItemManagerBase* managers[] = {m_isoSurfaces, m_cutPlanes, m_cutSurfaces, m_particleTraces};
    PZIntPairArray itemIDs;
    for (const PZItemManagerBase* items : managers)
        if (items && items->CollectScalarResultIDs(itemIDs) > 0)
            resultIDs.AddUniqueGrow(itemIDs);
    resultIDs.RemoveNegative();
}

int PZFrameSet::GetScalarResultIDsInUse(PZIntPairArray& resultIDs) const
{
    PZIntPairArray own;
    CollectResultIDs(own, true);
    resultIDs.AddUniqueGrow(own);
    return resultIDs.GetCount();
}

int PZFrameSet::GetVectorResultIDsInUse(PZIntPairArray& resultIDs) const
{
    // The vector settings stand for the vector results the generator shows: one per result.
    PZIntPairArray own;
    for (int i = 0; i < GetNumVectorSettings(); ++i)
        if (m_vectorSettings[i])
            own.AddUniqueGrow(m_vectorSettings[i]->GetResultID());
    PZIntPairArray itemIDs;
    for (const PZItemManagerBase* items : ItemManagers())
        if (items && items->CollectVectorResultIDs(itemIDs) > 0)
            own.AddUniqueGrow(itemIDs);
    own.RemoveNegative();
    resultIDs.AddUniqueGrow(own);
    return resultIDs.GetCount();
}

// --- legends ---

PZColorLegend* PZFrameSet::GetColorLegend(int legendType, const PZIntPair& resultID) const
{
    if (!m_legends)
        return nullptr;
    const bool fringe = legendType == 0 && IsUndefined(resultID) && m_generator;
    return m_legends->FindLegend(legendType, fringe ? m_generator->GetFringeResultID() : resultID);
}

bool PZFrameSet::UpdatePartLegend()
{
    if (!GetDatabase() || !m_legends)
        return false;
    PZColorLegend* legend = m_legends->FindLegend(2, kUndefinedResultID);
    if (!legend)
    {
        legend = CreateColorLegend();
        if (!legend)
            return SetAllocationError(PZ_LOCATION);
        legend->SetLegendType(2);
        legend->SetResultID(kUndefinedResultID);
        if (m_legends->AddLegend(legend) < 0)
        {
            delete legend;
            return SetAllocationError(PZ_LOCATION);
        }
        legend->SetDescription(PZString("Parts"));
        InitColorLegend(legend);
    }
    legend->SetLegendMode(0);
    if (!legend->SetNumLevels(GetNumPartAttributes(), true))
        return SetAllocationError(PZ_LOCATION);
    for (int i = 0; i < GetNumPartAttributes(); ++i)
    {
        const PZFrameSetPartAttributes* record = m_partAttributes[i];
        PZColorLegendLevel* level = legend->GetLevel(i);
        if (!record || !level)
            continue;
        int partID = -1, femModelID = -1;
        record->GetIDs(&partID, &femModelID);
        level->levelID = partID;
        level->name = GetPartName(i);
        if (level->name.IsEmpty())
            level->name = PZString::FromFormat("Part %d,%d", femModelID, partID);
        const float* rgb = record->m_material.diffuseFront;
        auto toByte = [](float c) { return PZubyte(std::clamp(c, 0.0f, 1.0f) * 255.0f); };
        level->SetColor(PZColorByte(toByte(rgb[0]), toByte(rgb[1]), toByte(rgb[2])), 255);
    }
    return true;
}

int PZFrameSet::GetFringeLegendKind() const
{
    const int itemColorSource = m_generator ? m_generator->GetItemColorSource() : 2;
    const bool fringeDefined = m_generator && m_generator->GetFringeResultID().first >= 0;
    bool scalar = false;
    for (int i = 0; i < GetNumPartAttributes(); ++i)
    {
        const PZFrameSetPartAttributes* record = m_partAttributes[i];
        if (!record)
            continue;
        const int type = record->m_fringe.fringesType;
        if (type == FRINGES_ITEM_COLORS)
            return kItemColorLegend;
        if (!record->m_fringe.drawFringeColors)
            continue;
        if (type == FRINGES_AUTO)
        {
            if (itemColorSource != 2)
                return kItemColorLegend;
            scalar = scalar || fringeDefined;
        }
        else if (type == FRINGES_RESULT || type == FRINGES_NODE_AVERAGE)
            scalar = true;
    }
    return scalar ? kScalarLegends : kPartsLegend;
}

void PZFrameSet::GetLegendsToDraw(PZOArray<PZColorLegend*>& legends) const
{
    const int kind = GetFringeLegendKind();
    PZIntPairArray shown, items;
    CollectResultIDs(shown, true);
    CollectResultIDs(items, false);
    bool contoursShown = false;
    for (int i = 0; i < GetNumPartAttributes() && !contoursShown; ++i)
        contoursShown = m_partAttributes[i] && m_partAttributes[i]->m_fringe.contourLines;

    // A legend is drawn here only when it has colours, may be shown and is placed automatically.
    auto offer = [&legends](PZColorLegend* legend, bool wanted) {
        if (!legend || legend->IsColorTableEmpty() || legend->GetDisplayMode() == kDisplayModeNever)
            return;
        if ((wanted || legend->GetDisplayMode() == kDisplayModeAlways) && legend->GetAutoPlacement())
            legends.Add(legend);
    };
    offer(GetColorLegend(2, kUndefinedResultID), kind == kPartsLegend);
    offer(GetColorLegend(1, kUndefinedResultID), kind == kItemColorLegend);

    shown.Sort();
    const PZIntPair fringe = m_generator ? m_generator->GetFringeResultID() : kUndefinedResultID;
    const PZIntPair contour = m_generator ? m_generator->GetContourResultID() : kUndefinedResultID;
    for (int i = 0; i < shown.GetCount(); ++i)
    {
        const PZIntPair id = shown.Get(i);
        const bool mapped = items.Find(id) >= 0;
        bool wanted = true;
        if (id == fringe)
            wanted = kind == kScalarLegends || mapped || (id == contour && contoursShown);
        else if (id == contour)
            wanted = contoursShown || mapped;
        offer(m_legends ? m_legends->FindLegend(0, id) : nullptr, wanted);
    }
}

