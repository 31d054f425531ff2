#include "postprocessor/database/PZYarroDisplayStateLegends.h"

#include "postprocessor/access/FamilyElementTypes.h"
#include "postprocessor/database/YarroDisplayedDatabase.h"
#include "postprocessor/database/PZYarroDisplayState.h"
#include "API/view/PZOAPIInstance.h"
#include "API/core/PZONumeric.h"
#include "API/view/PZOViewManager.h"
#include "API/data/PZODataFEMGeometry.h"
#include "API/data/PZODataFEMPart.h"
#include "API/data/PZODataMetaData.h"
#include "API/data/PZODataResults.h"
#include "API/data/PZODatabase.h"
#include "API/data/PZOFrameSetPartAttributes.h"
#include "API/data/PZOIFSGeometry.h"
#include "API/display/PZOFrame.h"
#include "API/display/PZOFrameGenerator.h"
#include "API/display/PZOFrameSet.h"
#include "API/display/PZOPart.h"
#include "API/display/PZOPartResults.h"
#include "API/drawing/PZOColorLegend.h"
#include "API/drawing/PZOScalarSettings.h"
#include "API/files/PZOPropertyIDs.h"
#include "API/view/PZOView.h"

#include <algorithm>
#include <cmath>

namespace
{

constexpr float kUndefined = 2.99e38f;
const PZIntPair kAnyResult(-1, -1);

// The fringe type of every part: 1 averages the fringe result at the nodes, 3 lets each part
// choose (its item colours when it has them, else its result as mapped).
void SetFringesType(PZFrameSet& frameSet, int type)
{
    for (int i = 0; i < frameSet.GetNumPartAttributes(); ++i)
        if (PZFrameSetPartAttributes* attributes = frameSet.GetPartAttributes(i))
            attributes->SetInt(PZ_PI_PA_FRINGES_TYPE, type);
}

bool IsDefined(const PZFloatRange& range)
{
    return range.min <= kUndefined && range.max <= kUndefined && range.min <= range.max;
}

// Step from a count: the range length over count + 1 levels (at least one).
float StepOfCount(float length, int count) { return length / float(std::max(1, count) + 1); }

}  // namespace

PZFloatRange WidenDegenerateRange(const PZFloatRange& range)
{
    if (!PZFloatEqual(range.min, range.max))
        return range;
    if (range.min == 0.0f && range.max == 0.0f)
        return PZFloatRange(0.0f, 1.0f);
    if (range.min == 0.0f)
        return PZFloatRange(range.max * 0.5f, range.max);
    // Below zero twice the value lies under it: the range runs from there up to the value.
    if (range.min < 0.0f)
        return PZFloatRange(range.min * 2.0f, range.min);
    return PZFloatRange(range.min, range.min * 2.0f);
}

PZYarroLegendPlan PlanResultLegend(const PZYarroContourSettings& c, const PZFloatRange* resultRange)
{
    PZYarroLegendPlan plan;
    PZFloatRange range;  // undefined
    std::vector<float> sorted;
    if (c.mode == 0)
        range = c.userRange;
    else if (c.mode == 2)
    {
        sorted = c.levels;
        std::sort(sorted.begin(), sorted.end());
        if (!sorted.empty())
            range = PZFloatRange(sorted.front(), sorted.back());
    }
    if (!IsDefined(range) && resultRange && IsDefined(*resultRange))
        range = *resultRange;
    if (!IsDefined(range))
        range = PZFloatRange(0.0f, 1.0f);
    range = WidenDegenerateRange(range);
    plan.range = range;
    const float length = range.max - range.min;
    const float smallest = length / 64.0f;
    switch (c.mode)
    {
        case 2:
            plan.kind = PZYarroLegendPlan::kBoundaries;
            for (size_t i = 1; i + 1 < sorted.size(); ++i)
                if (sorted[i] >= range.min && sorted[i] <= range.max)
                    plan.boundaries.push_back(sorted[i]);
            return plan;
        case 3:
        {
            float step = c.startUseCount ? StepOfCount(length, c.startCount) : c.startStep;
            // Raised before the start is moved, so the move never divides by a step of 0 or less.
            if (!(step >= smallest))
                step = smallest;
            float s = c.start;
            if (step > 0.0f)
            {
                if (s < range.min)
                    s += std::ceil((range.min - s) / step) * step;
                else if (s > range.max)
                    s -= std::ceil((s - range.max) / step) * step;
            }
            if (!(s >= range.min && s <= range.max))
                s = (range.min + range.max) * 0.5f;
            plan.start = s;
            plan.step = step;
            plan.kind = length < step ? PZYarroLegendPlan::kSingle : PZYarroLegendPlan::kStart;
            return plan;
        }
        default:
        {
            float step = c.mode == 0 ? (c.rangeUseCount ? StepOfCount(length, c.rangeCount) : c.rangeStep)
                                     : StepOfCount(length, c.autoCount);
            if (!(step >= smallest))
                step = smallest;
            if (length < step)
                step = length * 0.5f;
            plan.step = step;
            plan.kind = PZYarroLegendPlan::kStep;
            return plan;
        }
    }
}

std::vector<PZYarroThicknessLevel> PlanThicknessLegend(std::vector<float> values)
{
    values.erase(std::remove_if(values.begin(), values.end(), [](float v) { return !(v <= kUndefined); }),
                 values.end());
    std::sort(values.begin(), values.end());
    values.erase(std::unique(values.begin(), values.end()), values.end());
    std::vector<PZYarroThicknessLevel> levels(values.size());
    float from = -1.0e30f;
    for (size_t i = 0; i < values.size(); ++i)
    {
        const float to = i + 1 < values.size() ? (values[i] + values[i + 1]) * 0.5f : 1.0e30f;
        levels[i] = {from, to, values[i]};
        from = to;
    }
    return levels;
}

namespace
{

// The legend's levels: one level over its range first, then the plan's splits.
bool BuildLevels(PZColorLegend& legend, const PZYarroLegendPlan& plan)
{
    legend.SetNumLevels(1, true);
    if (PZColorLegendLevel* level = legend.GetLevel(0))
        level->range = plan.range;
    switch (plan.kind)
    {
        case PZYarroLegendPlan::kStep: return legend.AddLevelsWithStep(plan.step);
        case PZYarroLegendPlan::kStart: return legend.SetLevelsFromValueAndStep(plan.start, plan.step);
        case PZYarroLegendPlan::kSingle: return legend.SplitLevelAt(plan.start) || true;
        case PZYarroLegendPlan::kBoundaries:
        {
            PZFloatArray values;
            for (float v : plan.boundaries)
                values.AddGrow(v);
            return legend.SplitLevelsAtValues(values);
        }
    }
    return false;
}

// Distinct shell thicknesses of the shown elements of every part of every frame.
void CollectThicknesses(const PZFrameSet& frameSet, std::vector<float>& values)
{
    for (int f = 0; f < frameSet.GetNumFrames(); ++f)
    {
        const PZFrame* frame = frameSet.GetFrame(f);
        for (int p = 0; frame && p < frame->GetNumParts(); ++p)
        {
            const PZPart* part = frame->GetPart(p);
            const PZPartIFS* faceSet = part ? part->GetPartIFS() : nullptr;
            const PZDataPartScalarResult* data =
                part ? PZPartScalarResult::GetDataResult(part->GetScalarResult()) : nullptr;
            const PZDataFEMPart* dataPart = part ? part->GetDataPart() : nullptr;
            const PZDataFEMElements* elements = dataPart ? dataPart->GetElements() : nullptr;
            const PZFloatArray* nodeValues = data ? data->GetValueArray(3) : nullptr;
            if (!faceSet || !elements || !nodeValues)
                continue;
            const PZIntArray& starts = elements->GetElementStarts();
            int lastElement = -1;
            for (int polygon = 0; polygon < faceSet->GetNumPolygons(); ++polygon)
            {
                const int element = faceSet->GetPolygonElementIndex(polygon);
                // Polygons of one element follow each other: its values are read once.
                if (element < 0 || element == lastElement || element >= elements->GetNumElements())
                    continue;
                lastElement = element;
                const int first = starts[element];
                const int count = elements->GetNumElementNodes(element);
                for (int k = 0; k < count && first + k < nodeValues->GetCount(); ++k)
                    values.push_back((*nodeValues)[first + k]);
            }
        }
    }
}

}  // namespace

bool PZYarroDisplayState::BuildThicknessLegend(PZFrameSet* frameSet)
{
    PZColorLegend* legend = frameSet ? frameSet->GetColorLegend(0, kAnyResult) : nullptr;
    if (!legend)
        return false;
    std::vector<float> values;
    CollectThicknesses(*frameSet, values);
    const std::vector<PZYarroThicknessLevel> levels = PlanThicknessLegend(std::move(values));
    legend->SetLegendMode(0);
    legend->SetNumLevels(int(levels.size()), true);
    legend->SetAutoDescription(false);
    legend->SetDescription(PZString("Thickness"));
    legend->SetDrawAboveBelowColors(0);
    for (int i = 0; i < int(levels.size()); ++i)
        if (PZColorLegendLevel* level = legend->GetLevel(i))
        {
            level->range = PZFloatRange(levels[i].from, levels[i].to);
            level->colorSpecified = true;
            level->name = PZString::FromFormat("%g", double(levels[i].value));
        }
    legend->SetDefaultLevelColors(false, false);
    MarkLegendChanged(*legend);
    return true;
}

bool PZYarroDisplayState::BuildMaterialLegend()
{
    PZYarroViewAttributes* record = GetActiveRecord();
    PZViewManager* views = PZAPIGetViewManager();
    PZView* view = views ? views->GetActiveView() : nullptr;
    PZFrameSet* frameSet = view ? view->GetCurrentFrameSet() : nullptr;
    PZIDNameArray materials;
    if (!m_database || !record || !m_database->GetMaterials(record->modelId, &materials))
        return false;
    PZColorLegend* legend = frameSet ? frameSet->GetColorLegend(1, kAnyResult) : nullptr;
    if (!legend)
        return true;
    for (int i = 0; i < legend->GetNumLevels(); ++i)
        if (PZColorLegendLevel* level = legend->GetLevel(i))
        {
            const int at = materials.FindID(level->levelID);
            level->name = at >= 0 ? materials.GetName(at) : PZString::FromFormat("Material %d", level->levelID);
        }
    legend->SetDescription(PZString("Materials"));
    MarkLegendChanged(*legend);
    return true;
}

bool PZYarroDisplayState::ApplyResultDisplay()
{
    if (!m_autoApply)
        return true;
    PZView* view = nullptr;
    PZYarroViewAttributes* record = nullptr;
    PZFrameSet* frameSet = nullptr;
    if (!Resolve(view, record, frameSet))
        return false;
    PZYarroViewAttributes& r = *record;
    bool regenerate = false;
    // A nodal result shown before leaves the parts averaging at the nodes, which would draw the
    // absent fringe result instead of the element types, materials or thickness.
    if (r.ShowsItemColors())
        SetFringesType(*frameSet, 3);
    if (r.showElementTypes)
    {
        if (PZColorLegend* legend = frameSet->GetColorLegend(1, kAnyResult))
        {
            legend->SetDescription(PZString("Element types"));
            for (int i = 0; i < legend->GetNumLevels(); ++i)
                if (PZColorLegendLevel* level = legend->GetLevel(i);
                    level && level->levelID >= 1 && level->levelID <= 183)
                    level->name = PZString::FromFormat("%s (%d)", GetElementTypeName(level->levelID), level->levelID);
            MarkLegendChanged(*legend);
        }
    }
    else if (r.showMaterials)
    {
        if (!BuildMaterialLegend())
            return false;
    }
    else if (r.showThickness)
        regenerate = BuildThicknessLegend(frameSet);
    else if (PZColorLegend* legend = frameSet->GetColorLegend(0, kAnyResult); legend && r.IsFringeResult())
    {
        PZFrameGenerator* generator = frameSet->GetFrameGenerator();
        const PZIntPair fringe = generator ? generator->GetFringeResultID() : kAnyResult;
        PZDatabase* database = frameSet->GetDatabase();
        const PZDataResultInfo* info = database && database->GetMetaData()
                                           ? database->GetMetaData()->m_apScalarInfo.GetByID(fringe.first)
                                           : nullptr;
        // Values given at nodes are averaged there; everything else is left to the library.
        SetFringesType(*frameSet, info && info->m_resultMapping == 1 ? 1 : 3);
        legend->SetAutoDescription(false);
        legend->SetDescription(PZString("Contours"));
        legend->SetLegendMode(0);
        legend->SetNumLevels(0, true);
        const int resultId = m_database ? m_database->FindResultId(r.resultKey, view->GetViewID()) : -1;
        PZScalarSettings* scalar = resultId >= 0 ? frameSet->GetScalarSettings(PZIntPair(resultId, -1)) : nullptr;
        if (scalar)
            scalar->SetAutoFullRange(false);
        PZMinMax resultRange;
        const bool known = resultId >= 0 && frameSet->GetScalarResultRange(PZIntPair(resultId, -1), resultRange);
        const PZFloatRange range(resultRange.min, resultRange.max);
        const PZYarroLegendPlan plan = PlanResultLegend(r.contour, known ? &range : nullptr);
        legend->SetRange(plan.range, false);
        if (scalar)
        {
            // A user range only marks the range: filtering by it would hide every face outside
            // it instead of painting it in the above or below colour.
            const bool userRange = r.contour.mode == 0;
            scalar->SetVisibleRange(userRange ? plan.range.min : 0.0f, userRange ? plan.range.max : 0.0f);
            scalar->SetUserRangeFlag(userRange);
        }
        legend->SetAboveColor(PZColorByte(128, 0, 128), 255);
        legend->SetBelowColor(PZColorByte(255, 192, 203), 255);
        BuildLevels(*legend, plan);
        if (!legend->SetDefaultLevelColors(false, false))
        {
            PZYarroLegendPlan single = plan;
            single.kind = PZYarroLegendPlan::kStep;
            single.step = (plan.range.max - plan.range.min) * 0.5f;
            BuildLevels(*legend, single);
            legend->SetDefaultLevelColors(false, false);
        }
        if (PZScalarSettings* current = frameSet->GetScalarSettings(kAnyResult))
            current->SetNumContourLevels(-1);
        MarkLegendChanged(*legend);
        regenerate = true;
    }
    return ApplyScaling(regenerate);
}
