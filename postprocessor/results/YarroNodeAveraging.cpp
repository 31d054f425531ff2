#include "results/YarroNodeAveraging.h"

#include "access/FamilyElementTypes.h"
#include "access/ApplicationServices.h"
#include "access/PZYarroReader.h"
#include "access/RigidBodyMotion.h"
#include "access/YarroDatabaseManager.h"
#include "access/YarroModFile.h"
#include "access/YarroResultCase.h"
#include "access/YarroResultNames.h"
#include "access/YarroElementValues.h"
#include "access/YarroEvaluationSettings.h"
#include "access/YarroModel.h"
#include "core/PZONumeric.h"
#include "data/PZODataFEMGeometry.h"
#include "data/PZODataFEMModel.h"
#include "data/PZODataFEMPart.h"
#include "data/PZODataResults.h"

#include <cmath>
#include <memory>
#include <new>
#include <vector>

namespace
{
constexpr float kUndefinedLimit = 2.99e38f;

// The element's single coordinate-system record, or that of the point when it has several;
// null without records or when the record lies outside the block.
const PZVector* CoordinateSystemRecord(const PZYarroElementValues& block, int element, int point)
{
    const int records = block.GetCoordinateSystemCount(element);
    if (records < 1 || element < 0 || element >= block.CoordinateSystemOffsets().GetCount())
        return nullptr;
    const long long first = block.CoordinateSystemOffsets()[element];
    if (first < 0 || (records > 1 && (point < 0 || point >= records)))
        return nullptr;
    const long long record = first + (records > 1 ? point : 0);
    if (record >= block.CoordinateSystems().GetCount())
        return nullptr;
    return &block.CoordinateSystems()[int(record)];
}

// The global axes turned by the element's record; false when the rotation fails.
bool RotatedAxes(const PZYarroElementValues& block, int element, const PZVector* record, double axes[3][3])
{
    for (int i = 0; i < 3; ++i)
    {
        float v[3] = {0.0f, 0.0f, 0.0f};
        v[i] = 1.0f;
        if (record && !RotateByRotationVector(record->x, record->y, record->z,
                                              block.GetCoordinateSystemKind(element), v))
            return false;
        for (int k = 0; k < 3; ++k)
            axes[i][k] = v[k];
    }
    return true;
}

// Angle between two directions; exactly 0 for identical ones (the cross product vanishes).
double AngleBetween(const double* a, const double* b)
{
    const double cx = a[1] * b[2] - a[2] * b[1];
    const double cy = a[2] * b[0] - a[0] * b[2];
    const double cz = a[0] * b[1] - a[1] * b[0];
    const double dot = a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
    return std::atan2(std::sqrt(cx * cx + cy * cy + cz * cz), dot);
}
// The common case of a node whose elements are all compatible with each other: every one gets
// the plain mean, summed once instead of pair by pair (the same mean, O(pairs) in place of
// O(pairs^2)). False, with nothing changed, when some pair is not compatible, a thickness to
// average is undefined, or the node has too many pairs for the pairwise test to be cheap.
template <class Compatible>
bool MeanWhenAllCompatible(const int* pairs, int pairCount, const std::vector<int>& blockPoint, Compatible compatible,
                           PZYarroElementValues& block, const float* copy, int pointValues, float* thickness,
                           const float* thicknessCopy, const int* starts)
{
    constexpr int kMostPairs = 64;
    int members[kMostPairs];
    int count = 0;
    for (int i = 0; i < pairCount; ++i)
        if (blockPoint[size_t(i)] >= 0)
        {
            if (count == kMostPairs)
                return false;
            members[count++] = i;
        }
    if (count < 2)
        return true;   // nothing to average with
    for (int a = 0; a < count; ++a)
    {
        if (thickness && thicknessCopy[starts[pairs[2 * members[a]]] + pairs[2 * members[a] + 1]] > kUndefinedLimit)
            return false;
        for (int b = a + 1; b < count; ++b)
            if (!compatible(members[a], members[b]))
                return false;
    }
    float* values = block.Values().GetData();
    auto at = [&](int member, int layer) {
        const int e = pairs[2 * member];
        return block.ValueOffsets()[e] +
               (long long)(layer * block.InPlanePoints()[e] + blockPoint[size_t(member)]) * pointValues;
    };
    const float n = float(count);
    float sum[32];
    for (int layer = 0, layers = block.ThroughThicknessPoints()[pairs[2 * members[0]]]; layer < layers; ++layer)
    {
        std::fill(sum, sum + pointValues, 0.0f);
        for (int m = 0; m < count; ++m)
        {
            const float* v = copy + at(members[m], layer);
            for (int k = 0; k < pointValues; ++k)
                sum[k] += v[k];
        }
        for (int m = 0; m < count; ++m)
        {
            float* v = values + at(members[m], layer);
            for (int k = 0; k < pointValues; ++k)
                v[k] = sum[k] / n;
        }
    }
    if (thickness)
    {
        float total = 0.0f;
        for (int m = 0; m < count; ++m)
            total += thicknessCopy[starts[pairs[2 * members[m]]] + pairs[2 * members[m] + 1]];
        for (int m = 0; m < count; ++m)
            thickness[starts[pairs[2 * members[m]]] + pairs[2 * members[m] + 1]] = total / n;
    }
    return true;
}
} // namespace

bool IsThicknessCompatible(int a, int na, int b, int nb, const PZDataFEMElements& elements, const float* thickness,
                           float limitPercent)
{
    if (!thickness)
        return true;
    const int* starts = elements.GetElementStarts().GetData();
    const float ta = thickness[starts[a] + na];
    const float tb = thickness[starts[b] + nb];
    if (PZFloatEqual(ta, tb))
        return true;
    if (ta > kUndefinedLimit || tb > kUndefinedLimit)
        return ta > kUndefinedLimit && tb > kUndefinedLimit;
    const float ma = std::fabs(ta);
    const float mb = std::fabs(tb);
    const float large = ma > mb ? ma : mb;
    const float difference = std::fabs(large - (ma > mb ? mb : ma));
    if (!PZIsZero(difference) && !(ma == 0.0f && mb == 0.0f) && difference * 100.0f / large > limitPercent)
        return false;
    return true;
}

bool HaveCompatibleAxes(int a, int pa, int b, int pb, const PZYarroElementValues& block, float limitRadians)
{
    const PZVector* ra = CoordinateSystemRecord(block, a, pa);
    const PZVector* rb = CoordinateSystemRecord(block, b, pb);
    if (!ra && !rb)
        return true;
    double axesA[3][3];
    double axesB[3][3];
    if (!RotatedAxes(block, a, ra, axesA) || !RotatedAxes(block, b, rb, axesB))
        return false;
    const double limit = std::fabs(double(limitRadians));
    for (int i = 0; i < 3; ++i)
        if (AngleBetween(axesA[i], axesB[i]) > limit)
            return false;
    return true;
}

bool AverageElementNodeValues(PZYarroModel& model, const PZDataFEMElements& elements, PZYarroElementValues& block,
                              int parts, float* thicknessToAverage, const float* testThickness,
                              const PZYarroEvaluationSettings& settings)
{
    const int valueCount = block.Values().GetCount();
    const int valuesPerPoint = block.GetValuesPerPoint();
    if (valueCount == 0 || valuesPerPoint == 0)
        return true;
    const int connectCount = elements.GetConnects().GetCount();
    std::unique_ptr<float[]> copy(new (std::nothrow) float[size_t(valueCount)]);
    std::unique_ptr<float[]> thicknessCopy;
    if (thicknessToAverage)
        thicknessCopy.reset(new (std::nothrow) float[size_t(connectCount > 0 ? connectCount : 1)]);
    if (!copy || (thicknessToAverage && !thicknessCopy))
        return false;
    float* values = block.Values().GetData();
    std::copy(values, values + valueCount, copy.get());
    if (thicknessToAverage)
        std::copy(thicknessToAverage, thicknessToAverage + connectCount, thicknessCopy.get());

    const int pointValues = valuesPerPoint * parts;
    const int elementCount = elements.GetNumElements();
    const int* starts = elements.GetElementStarts().GetData();
    const int* familyTypes = elements.GetUserPropertyData(0);
    const int* materials = elements.GetUserPropertyData(1);
    // Counters sized to the node's pairs, whatever their number.
    std::vector<int> valueCounters;
    std::vector<int> thicknessCounters;
    // Per pair: element, block point of the node (-1: no part in the averaging).
    std::vector<int> blockPoint;
    // Each element's layout checked once, not at each of its nodes.
    std::vector<char> usable(size_t(elementCount), 0);
    for (int e = 0; e < elementCount && e < block.GetElementCount(); ++e)
        usable[size_t(e)] = block.IsElementLayoutValid(e, valuesPerPoint, parts);
    const bool anyAxes = block.CoordinateSystems().GetCount() > 0;

    for (int node = 0, nodeCount = model.GetNodeCount(); node < nodeCount; ++node)
    {
        int pairCount = 0;
        const int* pairs = model.GetNodeElements(node, &pairCount);
        if (!pairs || pairCount <= 0)
            continue;
        valueCounters.assign(size_t(pairCount), 0);
        thicknessCounters.assign(size_t(pairCount), 0);
        blockPoint.assign(size_t(pairCount), -1);
        for (int i = 0; i < pairCount; ++i)
        {
            const int e = pairs[2 * i];
            const int j = pairs[2 * i + 1];
            if (e < 0 || e >= elementCount || !usable[size_t(e)])
                continue;
            const int type = familyTypes ? familyTypes[e] : 0;
            const int point = j < GetElementTypeNodeCount(type) ? GetElementTypeNodeOrder(type)[j] : j;
            if (point >= 0 && point < block.InPlanePoints()[e])
                blockPoint[size_t(i)] = point;
        }
        auto compatible = [&](int i, int k) {
            const int d = pairs[2 * i], g = pairs[2 * k];
            return block.ThroughThicknessPoints()[d] == block.ThroughThicknessPoints()[g] &&
                   (!materials || materials[d] == materials[g]) &&
                   IsThicknessCompatible(d, pairs[2 * i + 1], g, pairs[2 * k + 1], elements, testThickness,
                                         settings.thicknessDeviation) &&
                   (!anyAxes || HaveCompatibleAxes(d, blockPoint[size_t(i)], g, blockPoint[size_t(k)], block,
                                                   settings.coordinateDeviation));
        };
        if (MeanWhenAllCompatible(pairs, pairCount, blockPoint, compatible, block, copy.get(), pointValues,
                                  thicknessToAverage, thicknessCopy.get(), starts))
            continue;
        for (int i = 0; i < pairCount; ++i)
        {
            const int pd = blockPoint[size_t(i)];
            if (pd < 0)
                continue;
            const int d = pairs[2 * i];
            const int jd = pairs[2 * i + 1];
            for (int k = i + 1; k < pairCount; ++k)
            {
                const int pg = blockPoint[size_t(k)];
                if (pg < 0)
                    continue;
                const int g = pairs[2 * k];
                const int jg = pairs[2 * k + 1];
                const int layers = block.ThroughThicknessPoints()[d];
                if (layers != block.ThroughThicknessPoints()[g])
                    continue;
                if (materials && materials[d] != materials[g])
                    continue;
                if (!IsThicknessCompatible(d, jd, g, jg, elements, testThickness, settings.thicknessDeviation) ||
                    !HaveCompatibleAxes(d, pd, g, pg, block, settings.coordinateDeviation))
                    continue;
                const int offsetD = block.ValueOffsets()[d];
                const int offsetG = block.ValueOffsets()[g];
                const int inPlaneD = block.InPlanePoints()[d];
                const int inPlaneG = block.InPlanePoints()[g];
                for (int layer = 0; layer < layers; ++layer)
                {
                    const long long atD = offsetD + (long long)(layer * inPlaneD + pd) * pointValues;
                    const long long atG = offsetG + (long long)(layer * inPlaneG + pg) * pointValues;
                    for (int v = 0; v < pointValues; ++v)
                    {
                        values[atD + v] += copy[size_t(atG + v)];
                        values[atG + v] += copy[size_t(atD + v)];
                    }
                }
                ++valueCounters[size_t(i)];
                ++valueCounters[size_t(k)];
                if (thicknessToAverage)
                {
                    const int td = starts[d] + jd;
                    const int tg = starts[g] + jg;
                    if (td < connectCount && tg < connectCount && thicknessCopy[size_t(td)] <= kUndefinedLimit &&
                        thicknessCopy[size_t(tg)] <= kUndefinedLimit)
                    {
                        thicknessToAverage[td] += thicknessCopy[size_t(tg)];
                        thicknessToAverage[tg] += thicknessCopy[size_t(td)];
                        ++thicknessCounters[size_t(i)];
                        ++thicknessCounters[size_t(k)];
                    }
                }
            }
        }
        for (int i = 0; i < pairCount; ++i)
        {
            const int e = pairs[2 * i];
            const int p = blockPoint[size_t(i)];
            if (valueCounters[size_t(i)] > 0)
            {
                const float divisor = float(valueCounters[size_t(i)] + 1);
                const int inPlane = block.InPlanePoints()[e];
                for (int layer = 0, layers = block.ThroughThicknessPoints()[e]; layer < layers; ++layer)
                {
                    float* at = values + block.ValueOffsets()[e] + (long long)(layer * inPlane + p) * pointValues;
                    for (int v = 0; v < pointValues; ++v)
                        at[v] /= divisor;
                }
            }
            if (thicknessCounters[size_t(i)] > 0)
                thicknessToAverage[starts[e] + pairs[2 * i + 1]] /= float(thicknessCounters[size_t(i)] + 1);
        }
    }
    return true;
}

namespace
{
// The shell thickness of the FEM model when it covers every connectivity entry.
const float* CheckedShellThickness(PZDataFEMModel* femModel, int connectCount)
{
    const float* values = PZYarroDatabaseManager::GetShellThicknessValues(femModel);
    if (!values)
        return nullptr;
    for (int i = 0; i < femModel->GetNumScalarResults(); ++i)
    {
        const PZDataScalarResult* result = femModel->GetScalarResult(i);
        if (result && result->GetKey().first == kYarroShellThicknessResultId && result->GetNumParts() > 0)
        {
            const PZFloatArray* array = result->GetPartResult(0)->GetValues();
            return array && array->GetCount() >= connectCount ? values : nullptr;
        }
    }
    return nullptr;
}
} // namespace

bool PZYarroDatabaseManager::CanAverageAtNode(int node, int stateId, int modelId, PZYarroResultCase* resultCase,
                                              int attribute, int component,
                                              const PZYarroEvaluationSettings& settings) const
{
    PZYarroModel* model = GetModel(modelId);
    PZDataFEMModel* femModel = model ? GetDatabaseStateObject(stateId, modelId) : nullptr;
    PZDataFEMGeometry* geometry = femModel ? femModel->GetGeometry() : nullptr;
    PZDataFEMPart* part = geometry && geometry->GetNumParts() > 0 ? geometry->GetPart(0) : nullptr;
    const PZDataFEMElements* elements = part ? part->GetElements() : nullptr;
    if (!resultCase || !elements || elements->GetNumElements() == 0 ||
        elements->GetElementStarts().GetCount() < elements->GetNumElements() || elements->GetNumUserProperties() < 2)
        return false;
    const float* thickness = CheckedShellThickness(femModel, elements->GetConnects().GetCount());
    if (attribute == kYarroRStress && !thickness)
        return false;

    int pairCount = 0;
    const int* pairs = model->GetNodeElements(node, &pairCount);
    if (!pairs || pairCount < 2)
        return true;
    PZIntArray filter;
    for (int i = 0; i < pairCount; ++i)
        if (pairs[2 * i] < elements->GetNumElements())
            filter.AddUniqueGrow(pairs[2 * i]);
    // The elements at the node, read alone.
    PZYarroElementValues block;
    bool read = false;
    if (resultCase->HasStoredValues() && m_modFile)
        read = m_modFile->ReadElementSlots(3, attribute, resultCase, modelId, -1, 1.0f, block, &filter) == 1;
    else if (m_reader)
    {
        PZIntArray familyTypes;
        familyTypes.SetValues(elements->GetUserPropertyData(0), elements->GetNumElements());
        read = m_reader->ReadElementResults(2, GetSourceAttribute(attribute), const_cast<PZYarroDatabaseManager*>(this),
                                            resultCase, familyTypes, 1.0f, block,
                                            IsTransverseShearComponent(attribute, component), &filter);
    }
    if (!read)
        return false;

    const int* types = elements->GetUserPropertyData(0);
    const int* materials = elements->GetUserPropertyData(1);
    auto hasValues = [&](int e) { return e < block.GetElementCount() && block.ValueOffsets()[e] >= 0; };
    auto pointOf = [&](int e, int j) {
        return j < GetElementTypeNodeCount(types[e]) ? GetElementTypeNodeOrder(types[e])[j] : j;
    };
    for (int i = 0; i < pairCount; ++i)
    {
        const int d = pairs[2 * i];
        if (d >= elements->GetNumElements() || !hasValues(d))
            continue;
        for (int k = i + 1; k < pairCount; ++k)
        {
            const int g = pairs[2 * k];
            if (g >= elements->GetNumElements() || !hasValues(g) ||
                block.ThroughThicknessPoints()[d] != block.ThroughThicknessPoints()[g] || materials[d] != materials[g])
                return false;
            const int jd = pairs[2 * i + 1];
            const int jg = pairs[2 * k + 1];
            if (!IsThicknessCompatible(d, jd, g, jg, *elements, thickness, settings.thicknessDeviation) ||
                !HaveCompatibleAxes(d, pointOf(d, jd), g, pointOf(g, jg), block, settings.coordinateDeviation))
                return false;
        }
    }
    return true;
}
