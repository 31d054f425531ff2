#include "postprocessor/database/YarroNodeAveraging.h"

#include "postprocessor/access/FamilyElementTypes.h"
#include "postprocessor/access/PZYarroApplicationServices.h"
#include "postprocessor/access/PZYarroReader.h"
#include "postprocessor/access/RigidBodyMotion.h"
#include "postprocessor/access/PZYarroModFile.h"
#include "postprocessor/access/PZYarroResultCase.h"
#include "postprocessor/access/YarroResultNames.h"
#include "postprocessor/access/PZYarroElementValues.h"
#include "postprocessor/access/PZYarroEvaluationSettings.h"
#include "postprocessor/access/PZYarroModel.h"
#include "API/core/PZONumeric.h"
#include "API/core/PZOParallel.h"
#include "API/data/PZODataFEMGeometry.h"
#include "API/data/PZODataFEMModel.h"
#include "API/data/PZODataFEMPart.h"
#include "API/data/PZODataResults.h"

#include <cmath>
#include <memory>
#include <new>
#include <vector>

namespace
{
constexpr float kUndefined = 3.4028235e38f;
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
// Where the values of one (element, block point) pair lie: the start of through-thickness point
// 0, the stride between through-thickness points and their count.
struct PairSlot
{
    long long start = -1;   // -1: the pair takes no part
    long long stride = 0;
    int layers = 0;
};

// The common case of a node whose elements are all compatible with each other: every one gets
// the plain mean, summed once instead of pair by pair (the same mean, O(pairs) in place of
// O(pairs^2)). The block is read before it is written, so no copy is needed. False, with
// nothing changed, when some pair is not compatible or a thickness to average is undefined.
template <class Compatible>
bool MeanWhenAllCompatible(const int* pairs, const std::vector<int>& members, const std::vector<PairSlot>& slots,
                           Compatible compatible, bool transitive, float* values, int pointValues, float* thickness,
                           const int* starts, int connectCount)
{
    const int count = int(members.size());
    if (count < 2)
        return true;   // nothing to average with
    auto thicknessAt = [&](int member) { return starts[pairs[2 * member]] + pairs[2 * member + 1]; };
    for (int a = 0; a < count; ++a)
    {
        if (thickness)
        {
            const int t = thicknessAt(members[size_t(a)]);
            if (t >= connectCount || thickness[t] > kUndefinedLimit)
                return false;
        }
        // Equal layer counts and materials pass on from member to member; the thickness and
        // axis limits do not, so then every pair is tested.
        for (int b = a + 1; b < count && (a == 0 || !transitive); ++b)
            if (!compatible(members[size_t(a)], members[size_t(b)]))
                return false;
    }
    const float n = float(count);
    float sum[32];
    const int layers = slots[size_t(members[0])].layers;
    for (int layer = 0; layer < layers; ++layer)
    {
        std::fill(sum, sum + pointValues, 0.0f);
        for (int m : members)
        {
            const float* v = values + slots[size_t(m)].start + layer * slots[size_t(m)].stride;
            for (int k = 0; k < pointValues; ++k)
                sum[k] += v[k];
        }
        for (int m : members)
        {
            float* v = values + slots[size_t(m)].start + layer * slots[size_t(m)].stride;
            for (int k = 0; k < pointValues; ++k)
                v[k] = sum[k] / n;
        }
    }
    if (thickness)
    {
        float total = 0.0f;
        for (int m : members)
            total += thickness[thicknessAt(m)];
        for (int m : members)
            thickness[thicknessAt(m)] = total / n;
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

namespace
{
// What the pair-by-pair sums of one worker reuse from node to node, sized to the pairs of the
// node being worked on.
struct PairwiseScratch
{
    std::vector<int> valueCounters;
    std::vector<int> thicknessCounters;
    std::vector<long long> scratchAt;
    std::vector<float> scratch;
    std::vector<float> thicknessScratch;
};

// Pair by pair: each member's slots (and thickness) gain those of every compatible other member,
// then are divided by one more than their count. The node's own slots are copied first, so every
// sum reads the values as they were.
template <class Compatible>
void AveragePairwise(const int* pairs, int pairCount, const std::vector<int>& members, const std::vector<PairSlot>& slots,
                     Compatible& compatible, float* values, int pointValues, float* thicknessToAverage,
                     const int* starts, int connectCount, PairwiseScratch& work)
{
    std::vector<int>& valueCounters = work.valueCounters;
    std::vector<int>& thicknessCounters = work.thicknessCounters;
    std::vector<long long>& scratchAt = work.scratchAt;
    std::vector<float>& scratch = work.scratch;
    std::vector<float>& thicknessScratch = work.thicknessScratch;
    scratchAt.assign(size_t(pairCount), -1);
    long long scratchSize = 0;
    for (int i : members)
    {
        scratchAt[size_t(i)] = scratchSize;
        scratchSize += (long long)slots[size_t(i)].layers * pointValues;
    }
    scratch.resize(size_t(scratchSize));
    thicknessScratch.assign(size_t(pairCount), kUndefined);
    for (int i : members)
    {
        const PairSlot& slot = slots[size_t(i)];
        for (int layer = 0; layer < slot.layers; ++layer)
            std::copy_n(values + slot.start + layer * slot.stride, pointValues,
                        scratch.data() + scratchAt[size_t(i)] + layer * pointValues);
        const int t = starts[pairs[2 * i]] + pairs[2 * i + 1];
        if (thicknessToAverage && t < connectCount)
            thicknessScratch[size_t(i)] = thicknessToAverage[t];
    }
    valueCounters.assign(size_t(pairCount), 0);
    thicknessCounters.assign(size_t(pairCount), 0);
    for (size_t mi = 0; mi < members.size(); ++mi)
    {
        const int i = members[mi];
        for (size_t mk = mi + 1; mk < members.size(); ++mk)
        {
            const int k = members[mk];
            if (!compatible(i, k))
                continue;
            const PairSlot& d = slots[size_t(i)];
            const PairSlot& g = slots[size_t(k)];
            for (int layer = 0; layer < d.layers; ++layer)
            {
                float* atD = values + d.start + layer * d.stride;
                float* atG = values + g.start + layer * g.stride;
                const float* copyD = scratch.data() + scratchAt[size_t(i)] + layer * pointValues;
                const float* copyG = scratch.data() + scratchAt[size_t(k)] + layer * pointValues;
                for (int v = 0; v < pointValues; ++v)
                {
                    atD[v] += copyG[v];
                    atG[v] += copyD[v];
                }
            }
            ++valueCounters[size_t(i)];
            ++valueCounters[size_t(k)];
            if (thicknessToAverage && thicknessScratch[size_t(i)] <= kUndefinedLimit &&
                thicknessScratch[size_t(k)] <= kUndefinedLimit)
            {
                thicknessToAverage[starts[pairs[2 * i]] + pairs[2 * i + 1]] += thicknessScratch[size_t(k)];
                thicknessToAverage[starts[pairs[2 * k]] + pairs[2 * k + 1]] += thicknessScratch[size_t(i)];
                ++thicknessCounters[size_t(i)];
                ++thicknessCounters[size_t(k)];
            }
        }
    }
    for (int i : members)
    {
        const PairSlot& slot = slots[size_t(i)];
        if (valueCounters[size_t(i)] > 0)
        {
            const float divisor = float(valueCounters[size_t(i)] + 1);
            for (int layer = 0; layer < slot.layers; ++layer)
            {
                float* at = values + slot.start + layer * slot.stride;
                for (int v = 0; v < pointValues; ++v)
                    at[v] /= divisor;
            }
        }
        if (thicknessCounters[size_t(i)] > 0)
        {
            const int t = starts[pairs[2 * i]] + pairs[2 * i + 1];
            thicknessToAverage[t] /= float(thicknessCounters[size_t(i)] + 1);
        }
    }
}
} // namespace

bool AverageElementNodeValues(PZYarroModel& model, const PZDataFEMElements& elements, PZYarroElementValues& block,
                              int parts, float* thicknessToAverage, const float* testThickness,
                              const PZYarroEvaluationSettings& settings)
{
    const int valueCount = block.Values().GetCount();
    const int valuesPerPoint = block.GetValuesPerPoint();
    if (valueCount == 0 || valuesPerPoint == 0)
        return true;
    // Every (element, local node) slot of the values and of the thickness belongs to exactly one
    // node, so the values a node's sums read are unchanged until that node is worked on: a copy
    // of the node's own slots (scratch) serves as the copy of the whole block would.
    const int connectCount = elements.GetConnects().GetCount();
    float* values = block.Values().GetData();
    const int pointValues = valuesPerPoint * parts;
    if (pointValues > 32)
        return true;
    const int elementCount = elements.GetNumElements();
    const int* starts = elements.GetElementStarts().GetData();
    const int* familyTypes = elements.GetUserPropertyData(0);
    const int* materials = elements.GetUserPropertyData(1);
    const int* through = block.ThroughThicknessPoints().GetData();
    // Each element's layout checked once, not at each of its nodes.
    std::vector<char> usable(size_t(elementCount), 0);
    for (int e = 0; e < elementCount && e < block.GetElementCount(); ++e)
        usable[size_t(e)] = block.IsElementLayoutValid(e, valuesPerPoint, parts);
    const bool anyAxes = block.CoordinateSystems().GetCount() > 0;
    const bool transitive = !testThickness && !anyAxes;

    // Nodes never share a value or thickness slot, so chunks of nodes run on the library's
    // worker threads with the same results. The node table is built on its first ask; only a
    // built table may be read by several threads at once.
    const int nodeCount = model.GetNodeCount();
    int firstPairs = 0;
    model.GetNodeElements(0, &firstPairs);
    const bool parallel = model.HasNodeElementTable();
    const int* offsets = block.ValueOffsets().GetData();
    auto averageNodes = [&](int, int begin, int end) {
        // Per pair of the node being worked on; sized to its pairs, whatever their number.
        std::vector<int> blockPoint;
        std::vector<PairSlot> slots;
        std::vector<int> members;
        PairwiseScratch work;
        int lastType = -1;
        const int* lastOrder = nullptr;
        int lastCount = 0;

        // The values of a node lie in several elements far apart in the block: asking for those of a
        // node some way ahead hides most of the memory latency of the sums.
        constexpr int kPrefetchAhead = 8;
        auto prefetchNode = [&](int node) {
            int count = 0;
            const int* pairs = model.GetNodeElements(node, &count);
            for (int i = 0; pairs && i < count && i < 16; ++i)
            {
                const int e = pairs[2 * i];
                const int j = pairs[2 * i + 1];
                if (e < 0 || e >= elementCount || !usable[size_t(e)])
                    continue;
                const int point = familyTypes && familyTypes[e] == lastType && j < lastCount ? lastOrder[j] : j;
                __builtin_prefetch(values + offsets[e] + (long long)point * pointValues, 1);
            }
        };
        for (int node = begin; node < end; ++node)
        {
            if (node + kPrefetchAhead < end)
                prefetchNode(node + kPrefetchAhead);
            int pairCount = 0;
            const int* pairs = model.GetNodeElements(node, &pairCount);
            if (!pairs || pairCount <= 0)
                continue;
            blockPoint.assign(size_t(pairCount), -1);
            slots.assign(size_t(pairCount), PairSlot());
            members.clear();
            for (int i = 0; i < pairCount; ++i)
            {
                const int e = pairs[2 * i];
                const int j = pairs[2 * i + 1];
                if (e < 0 || e >= elementCount || !usable[size_t(e)])
                    continue;
                const int type = familyTypes ? familyTypes[e] : 0;
                if (type != lastType)
                {
                    lastType = type;
                    lastOrder = GetElementTypeNodeOrder(type);
                    lastCount = GetElementTypeNodeCount(type);
                }
                const int point = j < lastCount ? lastOrder[j] : j;
                const int inPlane = block.InPlanePoints()[e];
                if (point < 0 || point >= inPlane)
                    continue;
                blockPoint[size_t(i)] = point;
                slots[size_t(i)].start = block.ValueOffsets()[e] + (long long)point * pointValues;
                slots[size_t(i)].stride = (long long)inPlane * pointValues;
                slots[size_t(i)].layers = through[e];
                members.push_back(i);
            }
            auto compatible = [&](int i, int k) {
                const int d = pairs[2 * i], g = pairs[2 * k];
                return through[d] == through[g] && (!materials || materials[d] == materials[g]) &&
                       IsThicknessCompatible(d, pairs[2 * i + 1], g, pairs[2 * k + 1], elements, testThickness,
                                             settings.thicknessDeviation) &&
                       (!anyAxes || HaveCompatibleAxes(d, blockPoint[size_t(i)], g, blockPoint[size_t(k)], block,
                                                       settings.coordinateDeviation));
            };
            if (MeanWhenAllCompatible(pairs, members, slots, compatible, transitive, values, pointValues,
                                      thicknessToAverage, starts, connectCount))
                continue;

            AveragePairwise(pairs, pairCount, members, slots, compatible, values, pointValues, thicknessToAverage, starts,
                            connectCount, work);
        }
        return true;
    };
    if (parallel)
        PZParallelChunks(nodeCount, 16384, averageNodes);
    else
        averageNodes(0, 0, nodeCount);
    return true;
}
