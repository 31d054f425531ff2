// A small double of a results database for the user-derived cases: three real cases and two
// complex ones of model 2 whose raw values name case, element, point and component, so every
// combined, scanned or scaled value can be recomputed from the sources as the readers give them.
// The user-case tests and the user-case command tests share it.
#pragma once

#include "postprocessor/access/FamilyElementTypes.h"
#include "postprocessor/access/PZYarroElementValues.h"
#include "postprocessor/access/PZYarroResultCase.h"
#include "API/core/PZOArray.h"
#include "tests/support/results_reader_access.h"

constexpr int kGStress = 1, kGStrain = 0, kPStress = 2, kDStress = 5, kDisplacement = 7, kVelocity = 8;

// Raw tensor value of case c; cases 4 and 5 are complex, their imaginary part is that of case c + 10.
inline float Value(int c, int e, int p, int v)
{
    return float((c * 37 + e * 11 + p * 5 + v * 3) % 17) - 8.0f + 0.25f * float(c);
}
inline float NodeValue(int c, int n, int k)
{
    return float((c * 13 + n * 7 + k * 3) % 19) - 9.0f + 0.5f * float(c);
}
inline bool IsComplexCase(int c) { return c >= 4; }

class UserCaseAccess : public ReaderAccess
{
public:
    int unreadCase = -1, unreadElement = -1;   // an element the reader cannot deliver for a case
    bool readsRanges = false;                  // whether ranges of elements are read on their own
    int rangeReads = 0;

    // A row of unit hexahedra beside the other elements (x from 10 on), each sharing a face with
    // the one before: a model of many elements.
    void AddRowOfHexahedra(int count)
    {
        std::map<std::tuple<int, int, int>, int> index;
        auto node = [&](int x, int y, int z) {
            auto [it, added] = index.emplace(std::make_tuple(x, y, z), int(nodes.size()));
            if (added)
            {
                nodes.emplace_back(float(x), float(y), float(z));
                for (int v = 0; v < 6; ++v)
                    displacements.push_back(float(it->second) + 0.1f * float(v));
            }
            return it->second;
        };
        for (int i = 0; i < count; ++i)
        {
            const int x = 10 + i;
            elements.push_back({node(x, 0, 0), node(x + 1, 0, 0), node(x + 1, 1, 0), node(x, 1, 0), node(x, 0, 1),
                                node(x + 1, 0, 1), node(x + 1, 1, 1), node(x, 1, 1)});
            types.push_back(kHex8);
        }
    }

    int GetNumResultCases(int id) override { return id >= 2 ? 5 : 0; }
    PZYarroResultCase* ReadResultCase(int id, int number) override
    {
        auto* rc = new PZYarroResultCase();
        rc->SetID(number);
        rc->SetCaseNumber(number);
        rc->SetRunNumber(1);
        rc->SetModelId(id);
        rc->SetKind(2);
        if (IsComplexCase(number))
        {
            rc->SetComplex(true);
            rc->SetReferenceValue(0.5f * float(number));
        }
        for (int position = 0; position < 5; ++position)
            for (int c = 6; c <= 12; ++c)
                rc->SetAvailable(position, kGStress, c, true);
        for (int c = 0; c <= 5; ++c)
            rc->SetAvailable(2, kGStrain, c, true);
        rc->SetAvailable(2, kPStress, 13, true);
        for (int c = 22; c <= 30; ++c)
            rc->SetAvailable(2, kDStress, c, true);
        for (int c = 39; c <= 45; ++c)
            rc->SetAvailable(3, kDisplacement, c, true);
        for (int c = 46; c <= 52; ++c)
            rc->SetAvailable(3, kVelocity, c, true);
        return rc;
    }
    // Element e of case c at entry `at` of the block (e itself unless the block is a range).
    void FillCase(int c, int e, PZYarroElementValues& results, int at = -1)
    {
        if (c == unreadCase && e == unreadElement)
            return;
        at = at < 0 ? e : at;
        const int points = GetElementTypeNodeCount(types[size_t(e)]);
        const int layers = types[size_t(e)] == kQuad8Shell ? 2 : 1;
        results.InPlanePoints()[at] = points;
        results.ThroughThicknessPoints()[at] = layers;
        results.Plies()[at] = 1;
        results.PlyOffsets()[at] = results.PointsPerPly().GetCount();
        results.PointsPerPly().AddGrow(layers);
        results.ValueOffsets()[at] = results.Values().GetCount();
        for (int l = 0; l < layers; ++l)
            for (int p = 0; p < points; ++p)
                for (int v = 0; v < 6; ++v)
                {
                    results.Values().AddGrow(Value(c, e, p, v));
                    if (IsComplexCase(c))
                        results.Values().AddGrow(Value(c + 10, e, p, v));
                }
    }
    bool ReadElementResults(int, int, PZYarroModelList*, PZYarroResultCase* rc, const PZIntArray& familyTypes,
                            float, PZYarroElementValues& results, bool, const PZIntArray* filter) override
    {
        if (!results.Allocate(familyTypes.GetCount(), false))
            return false;
        for (int e = 0; e < familyTypes.GetCount(); ++e)
            if (!filter || filter->FindSorted(e) >= 0)
                FillCase(rc->GetID(), e, results);
        return true;
    }
    bool ReadElementRange(int, int, PZYarroModelList*, PZYarroResultCase* rc, const PZIntArray& familyTypes, int first,
                          int count, float, PZYarroElementValues& results, bool) override
    {
        if (!readsRanges || first < 0 || count < 0 || first + count > familyTypes.GetCount() ||
            !results.Allocate(count, false))
            return false;
        ++rangeReads;
        for (int i = 0; i < count; ++i)
            FillCase(rc->GetID(), first + i, results, i);
        return true;
    }
    bool ReadElementResult(int, int, PZYarroModelList*, PZYarroResultCase* rc, int e, int, float,
                           PZYarroElementValues& results, bool) override
    {
        if (e >= results.GetElementCount())
            return false;
        FillCase(rc->GetID(), e, results);
        return results.ValueOffsets()[e] >= 0;
    }
    bool ReadNodalResults(int, PZYarroModelList*, PZYarroResultCase* rc, float scale, PZFloatArray& values,
                          const PZMatrix4*, const PZIntArray*) override
    {
        values.SetCount(0);
        const int c = rc->GetID();
        for (size_t n = 0; n < nodes.size(); ++n)
            for (int k = 0; k < 6; ++k)
            {
                values.AddGrow(scale * NodeValue(c, int(n), k));
                if (IsComplexCase(c))
                    values.AddGrow(scale * NodeValue(c + 10, int(n), k));
            }
        return true;
    }
};
