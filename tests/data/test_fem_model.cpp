#include "API/data/PZODataFEMModel.h"

#include "API/core/PZOBoundingBox.h"
#include "API/data/PZODataFEMGeometry.h"
#include "API/data/PZODataFEMPart.h"
#include "API/data/PZODataSets.h"
#include "API/data/PZOGeometryRecords.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace
{
// One list of the model, seen through its operations; keys are (ID, section), the int-keyed
// lists use the ID only.
struct ListOps
{
    const char* name;
    std::function<PZRefCountClass*(int id)> make;
    std::function<int(PZDataFEMModel&, PZRefCountClass*)> add;
    std::function<PZRefCountClass*(PZDataFEMModel&, int id)> get;
    std::function<bool(PZDataFEMModel&, int id)> remove;
    std::function<int(PZDataFEMModel&)> count;
    std::function<void(PZDataFEMModel&, std::vector<int>*)> removeList;   // null list: all
};

template <class T>
T* WithID(int id)
{
    T* r = new T;
    r->SetID(id);
    return r;
}
template <class T>
T* WithKey(int id)
{
    T* r = new T;
    r->SetKey(id, -1);
    return r;
}

PZIntPairArray Pairs(const std::vector<int>& ids)
{
    PZIntPairArray keys;
    for (int id : ids)
        keys.AddGrow(PZIntPair(id, -1));
    return keys;
}

PZIntArray Ints(const std::vector<int>& ids)
{
    PZIntArray a;
    for (int id : ids)
        a.AddGrow(id);
    return a;
}

#define INT_LIST(Type, Name, Plural, RemoveList)                                                                \
    ListOps{#Name, [](int id) -> PZRefCountClass* { return WithID<Type>(id); },                                  \
            [](PZDataFEMModel& m, PZRefCountClass* r) { return m.Add##Name(static_cast<Type*>(r)); },           \
            [](PZDataFEMModel& m, int id) -> PZRefCountClass* { return m.Get##Name##ByID(id); },                \
            [](PZDataFEMModel& m, int id) { return m.Remove##Name##ByID(id); },                                  \
            [](PZDataFEMModel& m) { return m.GetNum##Plural(); },                                                \
            [](PZDataFEMModel& m, std::vector<int>* ids) {                                                       \
                if (!ids)                                                                                        \
                    m.RemoveList(nullptr);                                                                       \
                else                                                                                             \
                {                                                                                                \
                    const PZIntArray a = Ints(*ids);                                                             \
                    m.RemoveList(&a);                                                                            \
                }                                                                                                \
            }}
#define PAIR_LIST(Type, Name, Plural, Make)                                                                     \
    ListOps{#Name, [](int id) -> PZRefCountClass* { return Make(id); },                                          \
            [](PZDataFEMModel& m, PZRefCountClass* r) { return m.Add##Name(static_cast<Type*>(r)); },           \
            [](PZDataFEMModel& m, int id) -> PZRefCountClass* { return m.Get##Name##ByID(PZIntPair(id, -1)); }, \
            [](PZDataFEMModel& m, int id) { return m.Remove##Name##ByID(PZIntPair(id, -1)); },                   \
            [](PZDataFEMModel& m) { return m.GetNum##Plural(); },                                                \
            [](PZDataFEMModel& m, std::vector<int>* ids) { m.Remove##Plural(Pairs(ids ? *ids : std::vector<int>{})); }}

PZDataElementResult* ElementResultWithKey(int id)
{
    auto* r = new PZDataElementResult;
    r->m_id = PZIntPair(id, -1);
    return r;
}

TEST(FEMModel, EveryResultListFindsAndRemovesTheFirstMatch)
{
    const std::vector<ListOps> lists = {
        INT_LIST(PZDataDisplacements, Displacements, Displacements, RemoveDisplacementsList),
        PAIR_LIST(PZDataScalarResult, ScalarResult, ScalarResults, WithKey<PZDataScalarResult>),
        PAIR_LIST(PZDataVectorResult, VectorResult, VectorResults, WithKey<PZDataVectorResult>),
        INT_LIST(PZDataVisibilityResult, VisibilityResult, VisibilityResults, RemoveVisibilityResults),
        PAIR_LIST(PZDataElementResult, ElementResult, ElementResults, ElementResultWithKey),
        INT_LIST(PZDataTransformations, Transformations, Transformations, RemoveTransformationsList),
    };
    for (const ListOps& list : lists)
    {
        SCOPED_TRACE(list.name);
        PZDataFEMModel model;
        PZRefCountClass* first = list.make(3);
        PZRefCountClass* other = list.make(4);
        PZRefCountClass* second = list.make(3);
        for (PZRefCountClass* r : {first, other, second})
            list.add(model, r);
        EXPECT_EQ(first->GetRefCount(), 1);
        EXPECT_EQ(list.get(model, 3), first);
        EXPECT_EQ(list.get(model, 9), nullptr);
        EXPECT_TRUE(list.remove(model, 3));
        EXPECT_EQ(list.get(model, 3), second);
        EXPECT_FALSE(list.remove(model, 9));

        std::vector<int> ids = {9, 4};
        list.removeList(model, &ids);
        EXPECT_EQ(list.count(model), 1);
        EXPECT_EQ(list.get(model, 3), second);
        if (list.name == std::string("ScalarResult") || list.name == std::string("VectorResult") ||
            list.name == std::string("ElementResult"))
            continue;
        list.removeList(model, nullptr);
        EXPECT_EQ(list.count(model), 0);
    }
}

// A geometry (ID 1) with one part (ID 7) of three nodes on the x axis.
PZDataFEMGeometry* LineGeometry()
{
    auto* geometry = new PZDataFEMGeometry;
    geometry->SetID(1);
    auto* part = new PZDataFEMPart;
    part->SetID(7);
    for (int i = 0; i < 3; ++i)
    {
        PZNode node;
        node.Set(float(i), 0.0f, 0.0f, 100 + i);
        part->AddNode(node, false, nullptr);
    }
    geometry->AddPart(part);
    return geometry;
}

PZDataVectorResult* UpVectors(int id)
{
    auto* result = new PZDataVectorResult;
    result->SetKey(id, -1);
    auto* part = new PZDataPartVectorResult;
    part->SetNumVectors(3, false);
    for (int j = 0; j < 3; ++j)
        part->SetVector(j, PZVector(0.0f, float(j + 1), 0.0f));
    result->SetPartResult(0, part);
    return result;
}

TEST(FEMModel, DisplacementsAndVectorsDeriveEachOther)
{
    PZDataFEMModel model;
    model.SetGeometry(LineGeometry());
    model.AddVectorResult(UpVectors(5));

    ASSERT_TRUE(model.CreateDisplacements(PZIntPair(5, -1), false, false));
    EXPECT_EQ(model.GetNumVectorResults(), 0);
    const PZDataDisplacements* displacements = model.GetDisplacementsByID(5);
    ASSERT_NE(displacements, nullptr);
    const PZNodes* displaced = displacements->GetPart(0)->GetDisplacedNodes();
    ASSERT_EQ(displaced->GetNumNodes(), 3);
    EXPECT_EQ(displaced->GetPosition(2), PZVector(2.0f, 3.0f, 0.0f));
    EXPECT_EQ(displaced->GetIDs(), nullptr);

    ASSERT_TRUE(model.CreateVectorResult(5, true, false));
    const PZDataVectorResult* vectors = model.GetVectorResultByID(PZIntPair(5, -1));
    ASSERT_NE(vectors, nullptr);
    EXPECT_EQ(vectors->GetPartResult(0)->GetVector(1), PZVector(0.0f, 2.0f, 0.0f));
    EXPECT_EQ(model.GetNumDisplacements(), 1);

    // Recomputing in place keeps one listed object; keep-flags false remove the source.
    ASSERT_TRUE(model.CreateVectorResult(5, true, true));
    EXPECT_EQ(model.GetNumVectorResults(), 1);
    EXPECT_EQ(model.GetVectorResultByID(PZIntPair(5, -1)), vectors);
    ASSERT_TRUE(model.CreateDisplacements(PZIntPair(5, -1), true, true));
    EXPECT_EQ(model.GetNumDisplacements(), 1);
    EXPECT_EQ(model.GetDisplacementsByID(5), displacements);
    ASSERT_TRUE(model.CreateVectorResult(5, false, true));
    EXPECT_EQ(model.GetNumDisplacements(), 0);
    EXPECT_FALSE(model.CreateVectorResult(5, false, true));

    PZBoundingBox box;
    ASSERT_TRUE(model.GetBoundingBox(box, -1, -1));
    EXPECT_TRUE(box.Contains(PZVector(2.0f, 0.0f, 0.0f)));
}

// Displaced nodes are the part's nodes plus their vectors; nodes beyond the vectors given move
// by the undefined vector, as the vector result answers for them.
TEST(FEMModel, DisplacedNodesAddEachNodesVector)
{
    for (int given : {3, 2, 0})
    {
        PZDataFEMModel model;
        model.SetGeometry(LineGeometry());
        auto* result = new PZDataVectorResult;
        result->SetKey(6, -1);
        auto* part = new PZDataPartVectorResult;
        part->SetNumVectors(given, false);
        for (int j = 0; j < given; ++j)
            part->SetVector(j, PZVector(0.5f, float(j + 1), -0.25f));
        result->SetPartResult(0, part);
        model.AddVectorResult(result);
        ASSERT_TRUE(model.CreateDisplacements(PZIntPair(6, -1), true, false)) << given;
        PZNodes* displaced = model.GetDisplacementsByID(6)->GetPart(0)->GetDisplacedNodes();
        ASSERT_EQ(displaced->GetNumNodes(), 3) << given;
        for (int j = 0; j < 3; ++j)
        {
            const PZVector by = j < given ? PZVector(0.5f, float(j + 1), -0.25f) : PZ_UNDEFINED_VECTOR;
            EXPECT_EQ(displaced->GetPosition(j), PZVector(float(j) + by.x, 0.0f + by.y, 0.0f + by.z)) << given << " " << j;
        }
        EXPECT_EQ(displaced->GetIDs(), nullptr);
        EXPECT_TRUE(displaced->IsBoundingBoxOutOfDate());
    }
}

TEST(FEMModel, RemoveUnusedResultsKeepsSharedPartResults)
{
    PZDataFEMModel model;
    model.SetGeometry(LineGeometry());
    PZDataPartVisibilityResult* shared = nullptr;
    for (int id : {1, 2})
    {
        auto* result = new PZDataVisibilityResult;
        result->SetID(id);
        auto* part = new PZDataPartVisibilityResult;
        result->SetPartResult(0, part);
        if (id == 1)
            shared = part;
        model.AddVisibilityResult(result);
    }
    shared->AddRef();   // a display part holds it too
    model.AddScalarResult(WithKey<PZDataScalarResult>(8));
    model.AddScalarResult(WithKey<PZDataScalarResult>(9));

    EXPECT_EQ(model.RemoveUnusedResults(Pairs({9}), PZIntPairArray()), 2);
    EXPECT_NE(model.GetVisibilityResultByID(1), nullptr);
    EXPECT_EQ(model.GetVisibilityResultByID(2), nullptr);
    EXPECT_NE(model.GetScalarResultByID(PZIntPair(9, -1)), nullptr);
    shared->Release();
}

TEST(FEMModel, SelectByScalarRangeAddsNodesInRange)
{
    PZDataFEMModel model;
    model.SetGeometry(LineGeometry());
    auto* result = WithKey<PZDataScalarResult>(3);
    auto* part = new PZDataPartScalarResult;
    part->SetMapping(1);
    for (float v : {0.5f, 2.0f, 1.5f})
        part->AddResult(v);
    result->SetPartResult(0, part);
    model.AddScalarResult(result);

    PZDataSet set;
    set.SetItemType(PZDataSet::kNodes);
    ASSERT_TRUE(model.SelectByScalarRange(set, PZIntPair(3, -1), -1, PZFloatRange(1.0f, 2.0f)));
    ASSERT_EQ(set.GetNumItems(), 2);
    EXPECT_EQ(set.GetItem(0)->itemIndex, 1);
    EXPECT_EQ(set.GetItem(1)->itemIndex, 2);
    EXPECT_EQ(set.GetItem(0)->partID, 7);
    EXPECT_FALSE(model.SelectByScalarRange(set, PZIntPair(4, -1), -1, PZFloatRange(1.0f, 2.0f)));
    PZDataSet nodes;
    nodes.SetItemType(PZDataSet::kNodes);
    EXPECT_FALSE(model.SelectByElementProperty(nodes, 0, -1, PZIntArray()));
}

} // namespace
