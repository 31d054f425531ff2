// A test double of a results database for the value readers and loaders: model 1 (top) holds
// first-level model 2, turned by a quarter turn about z (x -> y), with a quadrilateral shell of
// eight nodes, a beam and three hexahedra meeting at one node. Raw values name their element,
// point and component, so each placement, permutation and average can be checked by hand. The
// reader tests and the readers' fuzz target share it.
#pragma once

#include "postprocessor/access/FamilyElementTypes.h"
#include "postprocessor/access/PZYarroDBAccess.h"
#include "postprocessor/access/PZYarroElementValues.h"
#include "postprocessor/access/PZYarroModel.h"
#include "postprocessor/access/PZYarroResultCase.h"
#include "API/core/PZOGeometricArrays.h"
#include "API/core/PZOMatrix.h"

#include <map>
#include <tuple>
#include <utility>
#include <vector>

constexpr float kUndefined = 3.4028235e38f;
constexpr int kQuad8Shell = 28;
constexpr int kBeam = 2;
constexpr int kHex8 = 21;
enum : int
{
    kSIGX = 6,
    kVONMISES = 12,
    kNX = 16,
    kDispAll = 39,
    kDispX = 40,
};

// Raw value of component v at point p of element e; element 3's TAUXY has the other sign, so
// the mean tensor at the shared node differs from a mean of evaluated values.
inline float Raw(int e, int p, int v)
{
    const float value = float(1000 * e + 10 * p + v);
    return e == 3 && v == 3 ? -value : value;
}

// Model 1 (top) holds first-level model 2, turned by a quarter turn about z (x -> y).
class ReaderAccess : public PZYarroDBAccess
{
public:
    std::vector<PZVector> nodes;
    std::vector<std::vector<int>> elements;
    std::vector<int> types;
    std::vector<float> displacements;   // six per node
    bool failElements = false;
    bool failNodal = false;
    int firstLevelModels = 1;    // first-level models 2, 3, ... under model 1, all alike
    int failNodalModel = -1;     // nodal reads of this model's cases fail
    int batchReads = 0, singleReads = 0;

    ReaderAccess()
    {
        std::map<std::tuple<int, int, int>, int> index;
        auto node = [&](int x, int y, int z) {
            auto [it, added] = index.emplace(std::make_tuple(x, y, z), int(nodes.size()));
            if (added)
                nodes.emplace_back(float(x), float(y), float(z));
            return it->second;
        };
        // Element 0: a quad8 shell at z = 10 (corners then mid-side nodes); element 1: a beam.
        elements.push_back({node(0, 0, 10), node(2, 0, 10), node(2, 2, 10), node(0, 2, 10), node(1, 0, 10),
                            node(2, 1, 10), node(1, 2, 10), node(0, 1, 10)});
        types.push_back(kQuad8Shell);
        elements.push_back({node(5, 0, 10), node(6, 0, 10)});
        types.push_back(kBeam);
        // Elements 2, 3, 4: hexahedra meeting at node (1, 1, 0).
        for (auto [ox, oy] : {std::pair{0, 0}, std::pair{1, 0}, std::pair{0, 1}})
        {
            elements.push_back({node(ox, oy, 0), node(ox + 1, oy, 0), node(ox + 1, oy + 1, 0), node(ox, oy + 1, 0),
                                node(ox, oy, 1), node(ox + 1, oy, 1), node(ox + 1, oy + 1, 1), node(ox, oy + 1, 1)});
            types.push_back(kHex8);
        }
        for (size_t n = 0; n < nodes.size(); ++n)
            for (int v = 0; v < 6; ++v)
                displacements.push_back(float(n) + 0.1f * float(v));
    }
    int SharedNode() const { return elements[2][2]; }

    bool Open(const PZStringArray&) override { return true; }
    int GetNumModels() override { return 1 + firstLevelModels; }
    bool ReadModel(PZYarroModel& model) override
    {
        if (model.GetID() < 1 || model.GetID() > 1 + firstLevelModels)
            return false;
        if (model.GetID() == 1)
            for (int child = 2; child <= 1 + firstLevelModels; ++child)
                model.AddChild(child);
        model.SetParentId(model.GetID() == 1 ? 0 : 1);
        model.SetLevel(model.GetID() == 1 ? 2 : 1);
        model.SetNumber(model.GetID());
        model.SetIndex(1);
        PZMatrix4 m;
        m.SetIdentity();
        if (model.GetID() >= 2)
        {
            model.SetNodeCount(int(nodes.size()));
            model.SetElementCount(int(elements.size()));
            m.m[0] = 0, m.m[1] = 1, m.m[4] = -1, m.m[5] = 0;   // x -> y, y -> -x (row vectors)
        }
        model.SetTransformation(m);
        return true;
    }
    // Case 1: stresses, forces, displacements and a generic value; case 2: nothing nodal.
    // Case 3 is complex: its nodal values are (value, value / 2) pairs.
    int GetNumResultCases(int id) override { return id >= 2 ? 3 : 0; }
    PZYarroResultCase* ReadResultCase(int id, int number) override
    {
        auto* rc = new PZYarroResultCase();
        rc->SetID(number);
        rc->SetCaseNumber(number);
        rc->SetRunNumber(1);
        rc->SetModelId(id);
        if (number == 3)
        {
            rc->SetComplex(true);
            for (int c = 39; c <= 45; ++c)
                rc->SetAvailable(3, 7, c, true);
        }
        if (number == 1)
        {
            for (int position : {0, 1, 2, 3, 4})
                for (int c = 6; c <= 15; ++c)
                {
                    rc->SetAvailable(position, 1, c, true);
                    rc->SetAvailable(position, 2, c, true);
                }
            rc->SetAvailable(2, 3, 89, true);
            rc->SetAvailable(2, 4, kNX, true);
            for (int c = kDispAll; c <= 45; ++c)
                rc->SetAvailable(3, 7, c, true);
            rc->SetAvailable(3, 15, 0, true);
            rc->SetAvailable(2, 15, 0, true);
            rc->SetAvailable(4, 15, 0, true);
            for (int c = 31; c <= 38; ++c)
                rc->SetAvailable(2, 6, c, true);
        }
        return rc;
    }
    // Each element: one tensor of six values per point, at two through-thickness points for the
    // shell (same values), forces for the beam.
    bool Fill(int e, PZYarroElementValues& results)
    {
        const int points = GetElementTypeNodeCount(types[size_t(e)]);
        const int layers = types[size_t(e)] == kQuad8Shell ? 2 : 1;
        results.InPlanePoints()[e] = points;
        results.ThroughThicknessPoints()[e] = layers;
        results.Plies()[e] = 1;
        results.PlyOffsets()[e] = results.PointsPerPly().GetCount();
        results.PointsPerPly().AddGrow(layers);
        results.ValueOffsets()[e] = results.Values().GetCount();
        for (int l = 0; l < layers; ++l)
            for (int p = 0; p < points; ++p)
                for (int v = 0; v < 6; ++v)
                    results.Values().AddGrow(Raw(e, p, v));
        return true;
    }
    bool ReadElementResults(int, int, PZYarroModelList*, PZYarroResultCase*, const PZIntArray& familyTypes, float,
                            PZYarroElementValues& results, bool, const PZIntArray* filter) override
    {
        ++batchReads;
        if (failElements || !results.Allocate(familyTypes.GetCount(), false))
            return false;
        for (int e = 0; e < familyTypes.GetCount(); ++e)
            if (!filter || filter->FindSorted(e) >= 0)
                Fill(e, results);
        return true;
    }
    bool ReadElementResult(int, int, PZYarroModelList*, PZYarroResultCase*, int e, int, float,
                           PZYarroElementValues& results, bool) override
    {
        ++singleReads;
        return !failElements && e < results.GetElementCount() && Fill(e, results);
    }
    bool ReadDisplacements(PZYarroModelList*, PZYarroResultCase* rc, float scale, PZFloatArray& values,
                           const PZMatrix4* transformation, const PZIntArray*) override
    {
        return ReadNodalResults(7, nullptr, rc, scale, values, transformation, nullptr);
    }
    bool ReadNodalResults(int, PZYarroModelList*, PZYarroResultCase* rc, float scale, PZFloatArray& values,
                          const PZMatrix4* transformation, const PZIntArray* filter) override
    {
        values.SetCount(0);
        if (failNodal || (rc && rc->GetModelId() == failNodalModel))
            return false;
        const bool complex = rc && rc->IsComplex();
        for (size_t n = 0; n < nodes.size(); ++n)
        {
            PZVector t(displacements[6 * n], displacements[6 * n + 1], displacements[6 * n + 2]);
            if (transformation)
                t.TransformDirection(*transformation);
            const bool in = !filter || filter->FindSorted(int(n)) >= 0;
            const float v[6] = {t.x, t.y, t.z, displacements[6 * n + 3], displacements[6 * n + 4],
                                displacements[6 * n + 5]};
            for (float x : v)
            {
                values.AddGrow(in ? x * scale : kUndefined);
                if (complex)
                    values.AddGrow(in ? 0.5f * x * scale : kUndefined);
            }
        }
        return true;
    }
    bool ReadGeneralResults(int position, int, int, PZYarroModelList*, PZYarroResultCase*, float scale,
                            PZFloatArray& values) override
    {
        values.SetCount(0);
        const size_t n = position == 3 ? nodes.size() : elements.size();
        for (size_t i = 0; i < n; ++i)
            values.AddGrow(i == 1 ? kUndefined : float(i) * scale);
        return true;
    }
    int GetResultClass(int position, int, int) override { return position == 2 ? 1 : position == 4 ? 2 : 0; }
    bool GetResultFlag(int, int, int) override { return false; }
    bool ReadNodes(int, int count, PZIntArray& numbers, PZIntArray& indices) override
    {
        for (int i = 0; i < count; ++i)
        {
            numbers.AddGrow(100 + i);
            indices.AddGrow(i);
        }
        return true;
    }
    bool ReadCoordinates(int, int, PZVectorArray& coordinates) override
    {
        for (const PZVector& v : nodes)
            coordinates.AddGrow(v);
        return true;
    }
    bool ReadElements(int, int, PZIntArray* nodeIndices, PZIntArray* firstNode, PZIntArray* numbers,
                      PZIntArray* familyTypes, PZIntArray* materials, PZFloatArray* thicknesses,
                      PZYarroBeamSectionTable**, PZElementExpansionManager**, PZStringArray*, PZIntArray*) override
    {
        for (size_t e = 0; e < elements.size(); ++e)
        {
            firstNode->AddGrow(nodeIndices->GetCount());
            for (int n : elements[e])
                nodeIndices->AddGrow(n);
            numbers->AddGrow(int(e) + 1);
            familyTypes->AddGrow(types[e]);
            materials->AddGrow(1);
        }
        for (int i = 0; i < nodeIndices->GetCount(); ++i)
            thicknesses->AddGrow(0.5f);
        return true;
    }
    bool GetAvailableResults(PZYarroModel&, PZYarroResultCase&) override { return true; }
};
