#include "API/data/PZOBBTree.h"
#include "API/core/PZOGeometricArrays.h"
#include "API/data/PZODataElementResults.h"
#include "API/data/PZODataFEMGeometry.h"
#include "API/data/PZODataFEMModel.h"
#include "API/data/PZODataSets.h"
#include "API/data/PZODataState.h"
#include "API/data/PZODatabase.h"
#include "API/data/PZODatabaseAccess.h"
#include "API/data/PZODataFEMPart.h"
#include "API/data/PZODataResults.h"
#include "API/data/PZOGeometryRecords.h"
#include "API/data/PZOIFSGeometry.h"
#include "API/display/PZOPart.h"
#include "API/display/PZOPartResults.h"
#include "API/core/PZOPartitioner.h"
#include "tests/support/QuietErrorsTest.h"
#include "API/display/PZODataFEMPartResample.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{
constexpr int kBeam = 0, kQuad = 4, kHex = 9;

std::vector<int> Values(const PZIntArray& array)
{
    return std::vector<int>(array.GetData(), array.GetData() + array.GetCount());
}

PZElement Record(int type, const std::vector<int>& nodes, int id = -1)
{
    PZElement element;
    element.Set(type, nodes.data(), int(nodes.size()), id);
    return element;
}

// A part of n nodes along x with IDs 100 + i, no elements yet.
PZDataFEMPart* NewPart(int numNodes)
{
    PZDataFEMPart* part = new PZDataFEMPart();
    part->AddRef();
    for (int i = 0; i < numNodes; ++i)
    {
        PZNode node;
        node.Set(float(i), 0.0f, 0.0f, 100 + i);
        EXPECT_TRUE(part->AddNode(node, false, nullptr));
    }
    return part;
}

class FEMPart : public QuietErrorsTest
{
};

TEST_F(FEMPart, ChangeCountsCountEverySetEvenOfTheSameObject)
{
    PZDataFEMPart* part = new PZDataFEMPart();
    part->AddRef();
    PZNodes* nodes = new PZNodes();
    nodes->AddRef();
    EXPECT_EQ(part->GetNumNodes(), 0);
    part->SetNodes(nodes);
    part->SetNodes(nodes);
    EXPECT_EQ(part->GetNodesChangeCount(), 2);
    EXPECT_EQ(nodes->GetRefCount(), 2);   // one reference, however often it is set
    EXPECT_EQ(part->GetElementsChangeCount(), 0);
    PZElement record;
    EXPECT_FALSE(part->GetElement(0, record, false, false));   // no elements
    part->Release();
    EXPECT_EQ(nodes->GetRefCount(), 1);
    nodes->Release();
}

TEST_F(FEMPart, DeleteNodeOfTwoElementsRenumbersTheRest)
{
    PZDataFEMPart* part = NewPart(6);
    const PZElement records[] = {Record(kQuad, {0, 1, 4, 3}), Record(kBeam, {1, 2}), Record(kBeam, {4, 5}),
                                 Record(kBeam, {2, 5})};
    ASSERT_TRUE(part->AddElements(records, 4, false, false, nullptr));
    const int elementChanges = part->GetElementsChangeCount();
    ASSERT_TRUE(part->DeleteNode(1, false, nullptr));
    EXPECT_EQ(part->GetNumElements(), 2);
    EXPECT_EQ(Values(part->GetElements()->GetConnects()), (std::vector<int>{3, 4, 1, 4}));
    EXPECT_EQ(part->GetNumNodes(), 5);
    EXPECT_EQ(part->GetElementsChangeCount(), elementChanges + 1);
    part->Release();
}

TEST_F(FEMPart, InsertNodeShiftsConnectivityAndNodesWithoutIDs)
{
    PZDataFEMPart* part = new PZDataFEMPart();
    part->AddRef();
    PZNode plain[3];
    for (int i = 0; i < 3; ++i)
        plain[i].Set(float(i), 0.0f, 0.0f);
    ASSERT_TRUE(part->AddNodes(plain, 3, false, nullptr));
    EXPECT_EQ(part->GetNodes()->GetIDs(), nullptr);
    ASSERT_TRUE(part->AddElement(Record(kBeam, {0, 2}), false, false, nullptr));
    PZElement back;
    ASSERT_TRUE(part->GetElement(0, back, true, false));
    EXPECT_EQ(Values(*back.GetNodeList()), (std::vector<int>{-1, -1}));
    ASSERT_TRUE(part->InsertNode(1, plain[0], false, nullptr));
    EXPECT_EQ(Values(part->GetElements()->GetConnects()), (std::vector<int>{0, 3}));
    part->Release();
}

TEST_F(FEMPart, CollapsedElementListingANodeTwiceIsDeletedOnce)
{
    PZDataFEMPart* part = NewPart(4);
    const PZElement records[] = {Record(kQuad, {0, 1, 1, 2}), Record(kBeam, {2, 3})};
    ASSERT_TRUE(part->AddElements(records, 2, false, false, nullptr));
    ASSERT_TRUE(part->DeleteNode(1, false, nullptr));
    // The beam moved into slot 0 and survives, renumbered.
    ASSERT_EQ(part->GetNumElements(), 1);
    EXPECT_EQ(Values(part->GetElements()->GetConnects()), (std::vector<int>{1, 2}));
    part->Release();
}

TEST_F(FEMPart, DeleteUnusedNodesCompactsInOrder)
{
    PZDataFEMPart* part = NewPart(7);
    const PZElement records[] = {Record(kBeam, {5, 2}), Record(kBeam, {2, 6})};
    ASSERT_TRUE(part->AddElements(records, 2, false, false, nullptr));
    const int nodeChanges = part->GetNodesChangeCount();
    ASSERT_TRUE(part->DeleteUnusedNodes(false, nullptr));
    EXPECT_EQ(Values(part->GetElements()->GetConnects()), (std::vector<int>{1, 0, 0, 2}));
    EXPECT_EQ(Values(*part->GetNodes()->GetIDs()), (std::vector<int>{102, 105, 106}));
    EXPECT_EQ(part->GetNodesChangeCount(), nodeChanges + 1);
    // Nothing left to remove: still a change of both.
    ASSERT_TRUE(part->DeleteUnusedNodes(false, nullptr));
    EXPECT_EQ(part->GetNumNodes(), 3);
    EXPECT_EQ(part->GetNodesChangeCount(), nodeChanges + 2);
    part->Release();
}

TEST_F(FEMPart, AddElementsWithNodeRecordsAndWithIDs)
{
    PZDataFEMPart* part = NewPart(2);
    PZNode own[2];
    own[0].Set(5.0f, 0.0f, 0.0f, 200);
    own[1].Set(6.0f, 0.0f, 0.0f, 201);
    PZElement withNodes;
    withNodes.Set(kBeam, own);
    ASSERT_TRUE(part->AddElement(withNodes, false, false, nullptr));
    EXPECT_EQ(part->GetNumNodes(), 4);
    EXPECT_EQ(Values(part->GetElements()->GetConnects()), (std::vector<int>{2, 3}));

    // Records by node ID: the one naming an absent ID is skipped, never stored with IDs.
    const PZElement byID[] = {Record(kBeam, {101, 200}), Record(kBeam, {101, 999})};
    ASSERT_TRUE(part->AddElements(byID, 2, true, false, nullptr));
    ASSERT_EQ(part->GetNumElements(), 2);
    EXPECT_EQ(Values(part->GetElements()->GetConnects()), (std::vector<int>{2, 3, 1, 2}));

    PZElement back;
    ASSERT_TRUE(part->GetElement(1, back, true, false));
    EXPECT_EQ(Values(*back.GetNodeList()), (std::vector<int>{101, 200}));
    part->Release();
}

TEST_F(FEMPart, PolygonPartsByIDAndTheirUnusedNodes)
{
    PZDataFEMPart* part = NewPart(5);
    PZPolygon byID[2];
    byID[0].Set(101, 103, 104, -1, -1, -1);
    byID[1].Set(101, 777, 104, -1, -1, -1);   // names no node: skipped
    ASSERT_TRUE(part->AddPolygons(byID, 2, true));
    ASSERT_EQ(part->GetNumPolygons(), 1);
    const int polygonChanges = part->GetPolygonsChangeCount();
    // Without elements the polygons tell which nodes are used.
    ASSERT_TRUE(part->DeleteUnusedNodes(false, nullptr));
    EXPECT_EQ(Values(part->GetPartIFS()->GetConnects()), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(Values(*part->GetNodes()->GetIDs()), (std::vector<int>{101, 103, 104}));
    PZPolygon back;
    ASSERT_TRUE(part->GetPolygon(0, back, true, false));
    EXPECT_EQ(back.GetNodeIndices()[1], 103);
    PZIntArray both;
    both.AddGrow(0);
    both.AddGrow(0);
    ASSERT_TRUE(part->DeletePolygons(both));
    EXPECT_EQ(part->GetNumPolygons(), 0);
    EXPECT_EQ(part->GetPolygonsChangeCount(), polygonChanges + 1);
    part->Release();
}

TEST_F(FEMPart, ResultsFollowAPartEditPerMapping)
{
    PZDataFEMPart* part = NewPart(6);
    const PZElement records[] = {Record(kQuad, {0, 1, 4, 3}), Record(kBeam, {1, 2}), Record(kBeam, {4, 5})};
    ASSERT_TRUE(part->AddElements(records, 3, false, false, nullptr));

    PZDataPartScalarResult perElement, perEntry, perNode;
    perElement.SetMapping(MAP_ELEMENT);
    perEntry.SetMapping(MAP_ELEMENT_NODE);
    perNode.SetMapping(MAP_NODE);
    for (float v : {10.0f, 20.0f, 30.0f})
        perElement.AddResult(v);
    for (int k = 0; k < 8; ++k)
        perEntry.AddResult(float(k));
    for (int k = 0; k < 6; ++k)
        perNode.AddResult(float(k));

    // The results are told before the elements leave, while their positions are known.
    PZIntArray gone;
    gone.AddGrow(1);
    ASSERT_TRUE(perElement.RemoveItems(false, gone, *part));
    ASSERT_TRUE(perEntry.RemoveItems(false, gone, *part));
    ASSERT_TRUE(perNode.RemoveItems(false, gone, *part));
    ASSERT_TRUE(part->DeleteElements(gone, false, nullptr));
    EXPECT_EQ(Values(part->GetElements()->GetElementStarts()), (std::vector<int>{0, 4}));
    EXPECT_EQ(perElement.GetNumResults(), 2);
    EXPECT_EQ(perElement.GetResult(1), 30.0f);
    EXPECT_EQ(perEntry.GetNumResults(), 6);
    EXPECT_EQ(perEntry.GetResult(4), 6.0f);
    EXPECT_EQ(perNode.GetNumResults(), 6);   // node results ignore element edits

    // Two elements appended: their entries arrive undefined.
    const PZElement more[] = {Record(kBeam, {0, 5}), Record(kQuad, {1, 2, 5, 4})};
    ASSERT_TRUE(part->AddElements(more, 2, false, false, nullptr));
    ASSERT_TRUE(perElement.InsertItems(false, 2, 2, *part));
    ASSERT_TRUE(perEntry.InsertItems(false, 2, 2, *part));
    EXPECT_EQ(perElement.GetNumResults(), 4);
    EXPECT_EQ(perEntry.GetNumResults(), 12);
    EXPECT_TRUE(PZIsUndefined(perEntry.GetResult(11)));
    EXPECT_EQ(perEntry.GetResult(5), 7.0f);

    PZIntArray node;
    node.AddGrow(2);
    ASSERT_TRUE(perNode.RemoveItems(true, node, *part));
    EXPECT_EQ(perNode.GetNumResults(), 5);
    EXPECT_EQ(perNode.GetResult(2), 3.0f);
    part->Release();
}

// ---- geometry ----

struct Model
{
    PZNodes* nodes = new PZNodes(true, false);
    PZDataFEMElements* elements = new PZDataFEMElements();
    Model()
    {
        nodes->AddRef();
        elements->AddRef();
        for (int i = 0; i < 6; ++i)
            nodes->AddNode(PZVector(float(i), 0.0f, 0.0f), 50 + i);
        elements->AddElement(Record(kBeam, {0, 1}, 10));
        elements->AddElement(Record(kBeam, {1, 2}, 11));
        elements->AddElement(Record(kQuad, {2, 3, 4, 5}, 12));
        elements->AddElement(Record(kBeam, {4, 5}, 13));
    }
    ~Model()
    {
        nodes->Release();
        elements->Release();
    }
};

TEST_F(FEMPart, CreatePartsSortsByPartIDAndSplitsNodes)
{
    Model model;
    PZIntArray ids;
    for (int id : {7, 3, 7, 3})
        ids.AddGrow(id);
    PZDataFEMGeometry geometry;
    ASSERT_TRUE(geometry.CreateParts(*model.elements, *model.nodes, ids));
    ASSERT_EQ(geometry.GetNumParts(), 2);
    const PZDataFEMPart* three = geometry.GetPart(0);
    const PZDataFEMPart* seven = geometry.GetPart(1);
    EXPECT_EQ(three->GetID(), 3);
    EXPECT_EQ(Values(*three->GetElements()->GetSourceIndices()), (std::vector<int>{1, 3}));
    EXPECT_EQ(Values(*three->GetElements()->GetUserIDs()), (std::vector<int>{11, 13}));
    EXPECT_EQ(Values(three->GetElements()->GetConnects()), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(Values(*three->GetNodes()->GetSourceIndices()), (std::vector<int>{1, 2, 4, 5}));
    EXPECT_EQ(Values(*three->GetNodes()->GetIDs()), (std::vector<int>{51, 52, 54, 55}));
    // Mixed part: a type per element.
    EXPECT_NE(seven->GetElements()->GetElementTypeArray(), nullptr);
    EXPECT_EQ(Values(seven->GetElements()->GetConnects()), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    // Node 2 is shared: both parts hold it, each with the model-wide index as source.
    EXPECT_EQ(Values(*seven->GetNodes()->GetSourceIndices()), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(three->GetIndex(), 0);
    geometry.SetID(40);
    EXPECT_EQ(three->GetKey(), PZPartKey(-1, -1, 40, 3));
    PZPartItemKey item;
    item.SetPart(40, 3);
    EXPECT_EQ(PZPartKey(item), three->GetKey());

    PZIntArray partOf, local;
    ASSERT_TRUE(geometry.GetGlobalToLocalElementMapping(partOf, local));
    EXPECT_EQ(Values(partOf), (std::vector<int>{1, 0, 1, 0}));
    EXPECT_EQ(Values(local), (std::vector<int>{0, 0, 1, 1}));
}

TEST_F(FEMPart, CreatePartsWithOneIDGivesACompactNodeSet)
{
    Model model;
    PZIntArray ids;
    for (int i = 0; i < 2; ++i)
        ids.AddGrow(4);
    // Only the first two elements are listed: their nodes 0..2 are all the part needs.
    PZDataFEMElements two;
    two.AddElement(Record(kBeam, {3, 1}));
    two.AddElement(Record(kBeam, {1, 5}));
    PZDataFEMGeometry geometry;
    ASSERT_TRUE(geometry.CreateParts(two, *model.nodes, ids));
    ASSERT_EQ(geometry.GetNumParts(), 1);
    const PZDataFEMPart* part = geometry.GetPart(0);
    EXPECT_EQ(Values(part->GetElements()->GetConnects()), (std::vector<int>{1, 0, 0, 2}));
    EXPECT_EQ(Values(*part->GetNodes()->GetSourceIndices()), (std::vector<int>{1, 3, 5}));
    EXPECT_TRUE(part->GetElements()->CheckElements(part->GetNumNodes()));
}

TEST_F(FEMPart, SplitSharedNodesGivesEachPartItsOwnSet)
{
    Model model;
    PZDataFEMGeometry geometry;
    for (int id = 0; id < 2; ++id)
    {
        PZDataFEMPart* part = new PZDataFEMPart();
        part->SetID(id);
        PZDataFEMElements* elements = new PZDataFEMElements();
        elements->AddElement(Record(kBeam, {id * 3, 2}));
        part->SetElements(elements);
        part->SetNodes(model.nodes);
        geometry.AddPart(part);
    }
    ASSERT_TRUE(geometry.SplitSharedNodes());
    EXPECT_EQ(model.nodes->GetRefCount(), 1);
    EXPECT_EQ(Values(*geometry.GetPart(0)->GetNodes()->GetSourceIndices()), (std::vector<int>{0, 2}));
    EXPECT_EQ(Values(geometry.GetPart(1)->GetElements()->GetConnects()), (std::vector<int>{1, 0}));
    EXPECT_EQ(Values(*geometry.GetPart(1)->GetNodes()->GetIDs()), (std::vector<int>{52, 53}));
    int node = -1, slot = -1;
    ASSERT_TRUE(geometry.FindNodeByID(52, &node, &slot));
    EXPECT_EQ(slot, 0);   // the first part holding it
    EXPECT_EQ(node, 1);
    EXPECT_EQ(geometry.GetTotalNumNodes(), 4);
}

// One hexahedron over the unit cube, nodes numbered bottom then top, anticlockwise.
PZDataFEMPart* NewUnitHexPart()
{
    PZDataFEMPart* part = NewPart(0);
    const float xyz[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
    for (const auto& p : xyz)
    {
        PZNode node;
        node.Set(p[0], p[1], p[2]);
        part->AddNode(node, false, nullptr);
    }
    EXPECT_TRUE(part->AddElement(Record(kHex, {0, 1, 2, 3, 4, 5, 6, 7}), false, false, nullptr));
    return part;
}

TEST_F(FEMPart, ResampleAtPointsByMapping)
{
    PZDataFEMPart* part = NewUnitHexPart();
    ASSERT_EQ(part->GetElements()->GetNumElements(), 1);
    PZVectorArray points;
    points.AddGrow(PZVector(0.5f, 0.5f, 0.5f));
    points.AddGrow(PZVector(1.0f, 1.0f, 1.0f));
    points.AddGrow(PZVector(5.0f, 5.0f, 5.0f));

    PZDataPartScalarResult perNode;
    perNode.SetMapping(MAP_NODE);
    for (int i = 0; i < 8; ++i)
        perNode.AddResult(float(i));
    PZFloatArray out;
    out.AddGrow(-1);
    out.AddGrow(-1);
    out.AddGrow(-1);
    ASSERT_TRUE(part->ResampleScalarAtPoints(points, perNode, out));
    EXPECT_FLOAT_EQ(out[0], 3.5f);   // equal weights at the centre
    EXPECT_FLOAT_EQ(out[1], 6.0f);   // on node 6
    EXPECT_EQ(out[2], -1.0f);        // in no element: left alone

    PZDataPartScalarResult perElement;
    perElement.SetMapping(MAP_ELEMENT);
    perElement.AddResult(9.0f);
    ASSERT_TRUE(part->ResampleScalarAtPoints(points, perElement, out));
    EXPECT_EQ(out[0], 9.0f);
    part->Release();
}

TEST_F(FEMPart, GeometryRefusesDuplicateIDsAndClearsParents)
{
    PZDataFEMPart* a = NewPart(1);
    PZDataFEMPart* b = NewPart(1);
    a->SetID(1);
    b->SetID(1);
    {
        PZDataFEMGeometry geometry;
        EXPECT_EQ(geometry.AddPart(a), 0);
        EXPECT_EQ(geometry.AddPart(b), -1);
        EXPECT_FALSE(geometry.SetPart(0, a));   // its own ID, already held
        EXPECT_EQ(a->GetGeometry(), &geometry);
        EXPECT_EQ(a->GetRefCount(), 2);
    }
    EXPECT_EQ(a->GetGeometry(), nullptr);
    EXPECT_EQ(a->GetRefCount(), 1);
    a->Release();
    b->Release();
}

// Parts are found by ID through an index kept with the list: it must follow every edit of the
// list and every change of a part's ID, as the plain search did.
TEST_F(FEMPart, PartIndexFollowsEditsAndIDChanges)
{
    PZDataFEMGeometry geometry;
    std::vector<PZDataFEMPart*> parts;
    for (int id : {10, 20, 30, 40})
    {
        PZDataFEMPart* part = NewPart(1);
        part->SetID(id);
        ASSERT_GE(geometry.AddPart(part), 0);
        parts.push_back(part);
    }
    auto indexOf = [&](int id) { return geometry.FindPartIndex(id); };
    EXPECT_EQ(indexOf(30), 2);
    EXPECT_EQ(indexOf(31), -1);

    parts[2]->SetID(31);   // renamed in place
    EXPECT_EQ(indexOf(30), -1);
    EXPECT_EQ(indexOf(31), 2);
    EXPECT_EQ(geometry.GetPartByID(31), parts[2]);

    ASSERT_TRUE(geometry.RemovePart(0));   // the rest shift down
    EXPECT_EQ(indexOf(10), -1);
    EXPECT_EQ(indexOf(20), 0);
    EXPECT_EQ(indexOf(40), 2);

    PZDataFEMPart* other = NewPart(1);
    other->SetID(50);
    ASSERT_TRUE(geometry.SetPart(1, other));   // 31 replaced by 50
    EXPECT_EQ(indexOf(31), -1);
    EXPECT_EQ(indexOf(50), 1);
    EXPECT_EQ(parts[2]->GetRefCount(), 1);

    ASSERT_TRUE(geometry.SetNumParts(5));   // a new empty slot, then filled
    PZDataFEMPart* last = NewPart(1);
    last->SetID(60);
    EXPECT_FALSE(geometry.SetPart(4, other));   // its ID is held at 1
    ASSERT_TRUE(geometry.SetPart(4, last));
    EXPECT_EQ(indexOf(60), 4);
    ASSERT_TRUE(geometry.SetNumParts(2));
    EXPECT_EQ(indexOf(60), -1);
    EXPECT_EQ(indexOf(50), 1);

    EXPECT_EQ(parts[3]->GetGeometry(), nullptr);   // let go: it no longer tells this geometry

    // Two parts under one ID through a later rename: the first answers, the other once alone.
    geometry.GetPart(1)->SetID(20);
    EXPECT_EQ(indexOf(20), 0);
    ASSERT_TRUE(geometry.SetPart(0, nullptr));
    EXPECT_EQ(indexOf(20), 1);
    for (PZDataFEMPart* part : parts)
        part->Release();
    other->Release();
    last->Release();
}

TEST_F(FEMPart, LevelOfDetailHoldsItsSets)
{
    PZDataFEMPart* part = NewPart(1);
    PZDataFEMPartLOD* lod = new PZDataFEMPartLOD();
    EXPECT_TRUE(PZIsUndefined(lod->GetSwitchValue()));
    lod->SetNodes(part->GetNodes());
    EXPECT_EQ(part->GetNodes()->GetRefCount(), 2);
    EXPECT_EQ(part->AddLOD(lod), 0);
    EXPECT_EQ(part->GetLOD(0)->GetNumNodes(), 1);
    part->DeleteLODs();
    EXPECT_EQ(part->GetNodes()->GetRefCount(), 1);
    part->Release();
}

// Cuts every polygon that uses node 6 and counts the polygons it was asked about.
class NodeSixCutter : public PZPartitioner
{
public:
    PZPartitioner* Clone() const override { return nullptr; }
    void Transform(const PZMatrix4&) override {}
    bool IsPolygonInside(const PZVectorArray&, const int*, int) const override { return false; }
    bool ArePointsInside(const PZVectorArray&) const override { return false; }
    bool IsPointInside(const PZVector&) const override { return false; }
    bool IsPolygonCut(const PZVectorArray&, const int* indices, int count) const override
    {
        ++asked;
        return std::find(indices, indices + count, 6) != indices + count;
    }
    mutable int asked = 0;
};

TEST_F(FEMPart, PartitionerCutsSolidsOnceByTheirSurfaces)
{
    PZDataFEMGeometry* geometry = new PZDataFEMGeometry;
    geometry->AddRef();
    geometry->SetID(3);
    PZDataFEMPart* part = NewPart(10);
    part->SetID(8);
    geometry->AddPart(part);
    const PZElement records[] = {Record(kHex, {0, 1, 2, 3, 4, 5, 6, 7}), Record(kBeam, {8, 9}), Record(kBeam, {6, 9})};
    ASSERT_TRUE(part->AddElements(records, 3, false, false, nullptr));

    PZDataSet set;
    NodeSixCutter cutter;
    ASSERT_TRUE(geometry->SelectElementsCutByPartitioner(cutter, set));
    ASSERT_EQ(set.GetNumItems(), 2);
    EXPECT_EQ(set.GetItem(0)->itemIndex, 0);
    EXPECT_EQ(set.GetItem(0)->partIndex, 3);
    EXPECT_EQ(set.GetItem(0)->partID, 8);
    EXPECT_EQ(set.GetItem(1)->itemIndex, 2);
    EXPECT_LT(cutter.asked, 6 + 2);   // the hexahedron stopped at its first cut surface

    // The flag filter: only elements whose flag AND mask equals the value.
    PZDataSet filtered;
    PZUbyteArray flags;
    for (PZubyte f : {PZubyte(1), PZubyte(0), PZubyte(0)})
        flags.AddGrow(f);
    ASSERT_TRUE(part->SelectElementsCutByPartitioner(cutter, filtered, &flags, 1, 0));
    ASSERT_EQ(filtered.GetNumItems(), 1);
    EXPECT_EQ(filtered.GetItem(0)->itemIndex, 2);
    part->Release();
    geometry->Release();
}

TEST_F(FEMPart, ModelElementResultsFollowElementEdits)
{
    PZDataFEMGeometry* geometry = new PZDataFEMGeometry;
    PZDataFEMPart* part = NewPart(4);
    geometry->AddPart(part);
    PZDataFEMModel model;
    model.SetGeometry(geometry);
    auto* result = new PZDataElementResult;
    auto* partResult = new PZDataPartElementResult;
    partResult->SetNum1DResults(2);
    auto* tagged = new PZDataElementResult1D;
    partResult->Set1DResult(1, tagged);
    result->AddPart(partResult);
    model.AddElementResult(result);

    PZIntArray list;
    list.AddGrow(0);
    list.AddGrow(2);
    ASSERT_TRUE(part->UpdateModelResults(model, 0, false, true, list));
    EXPECT_EQ(partResult->GetNum1DResults(), 4);
    EXPECT_EQ(partResult->Get1DResult(3), tagged);
    PZIntArray removed;
    removed.AddGrow(0);
    removed.AddGrow(1);
    removed.AddGrow(9);   // past the end of the list: skipped
    ASSERT_TRUE(part->UpdateModelResults(model, 0, false, false, removed));
    EXPECT_EQ(partResult->GetNum1DResults(), 2);
    EXPECT_EQ(partResult->Get1DResult(1), tagged);
    // Node edits leave element results alone.
    ASSERT_TRUE(part->UpdateModelResults(model, 0, true, false, removed));
    EXPECT_EQ(partResult->GetNum1DResults(), 2);

    // Through a database: a model listed by two states is kept in step once.
    struct OneModel : PZDatabaseAccess
    {
        const PZDatabaseMetaData* GetMetaDataRecords() const override { return nullptr; }
        PZDataFEMGeometry* FindGeometryByID(int) const override { return nullptr; }
        int GetNumStates() const override { return 2; }
        PZDataState* GetState(int) const override { return const_cast<PZDataState*>(&state); }
        PZDataState state;
    } database;
    model.AddRef();   // the test's own hold: the state's release must not delete it
    database.state.AddFEMModel(&model);
    const PZElement records[] = {Record(kBeam, {0, 1}), Record(kBeam, {1, 2})};
    ASSERT_TRUE(part->AddElements(records, 2, false, true, &database));
    ASSERT_TRUE(part->DeleteElement(0, true, &database));
    // (null, tagged), two empty slots in front, the first of them removed again.
    EXPECT_EQ(partResult->GetNum1DResults(), 3);
    EXPECT_EQ(partResult->Get1DResult(2), tagged);
    database.state.RemoveFEMModel(0);
    part->Release();
}

TEST_F(FEMPart, ChangedElementTypeKeepsEveryModelsElementNodeValuesAligned)
{
    PZDataFEMGeometry* geometry = new PZDataFEMGeometry;
    geometry->AddRef();   // the test's own hold, released last
    PZDataFEMPart* part = NewPart(6);
    geometry->AddPart(part);
    const PZElement records[] = {Record(kBeam, {0, 1}), Record(kQuad, {1, 2, 3, 4})};
    ASSERT_TRUE(part->AddElements(records, 2, false, false, nullptr));

    // Two states with their own model of the same geometry, each with element-node values.
    PZDatabase database;
    std::vector<PZDataPartScalarResult*> parts;
    for (int s = 0; s < 2; ++s)
    {
        auto* state = new PZDataState;
        state->SetID(s);
        auto* model = new PZDataFEMModel;
        model->SetGeometry(geometry);
        auto* result = new PZDataScalarResult;
        auto* values = new PZDataPartScalarResult;
        values->SetMapping(MAP_ELEMENT_NODE);
        for (float v : {1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f})
            values->AddResult(v);
        result->AddPartResult(values);
        model->AddScalarResult(result);
        state->AddFEMModel(model);
        database.AddStateObject(state);
        parts.push_back(values);
    }
    // The beam becomes a quadrilateral: two undefined values at its first entry.
    ASSERT_TRUE(part->SetElement(0, Record(kQuad, {0, 1, 5, 4}), false, true, &database));
    for (PZDataPartScalarResult* values : parts)
    {
        ASSERT_EQ(values->GetNumResults(), 8);
        EXPECT_EQ(values->GetResult(0), PZ_UNDEFINED_FLOAT);
        EXPECT_EQ(values->GetResult(2), 1.0f);
        EXPECT_EQ(values->GetResult(4), 3.0f);
    }
    // And back: the element's first two values go.
    ASSERT_TRUE(part->SetElement(0, Record(kBeam, {0, 1}), false, true, &database));
    EXPECT_EQ(parts[1]->GetNumResults(), 6);
    EXPECT_EQ(parts[1]->GetResult(0), 1.0f);
    database.RemoveAllStates();
    part->Release();
    geometry->Release();
}

// Element search tree: built once while nothing changes, rebuilt after an edit, and used to
// locate points with the same answers as the one-pass search.
TEST_F(FEMPart, SearchTreeFollowsChangeCountsAndLocatesLikeThePlainSearch)
{
    PZDataFEMPart* part = NewPart(0);
    for (int k = 0; k <= 2; ++k)
        for (int j = 0; j <= 1; ++j)
            for (int i = 0; i <= 1; ++i)
            {
                PZNode node;
                node.Set(float(i), float(j), float(k));
                part->AddNode(node, false, nullptr);
            }
    ASSERT_TRUE(part->AddElement(Record(kHex, {0, 1, 3, 2, 4, 5, 7, 6}), false, false, nullptr));
    ASSERT_TRUE(part->AddElement(Record(kHex, {4, 5, 7, 6, 8, 9, 11, 10}), false, false, nullptr));
    PZVectorArray points;
    for (float z : {0.5f, 1.0f, 1.5f, 3.0f})
        points.AddGrow(PZVector(0.5f, 0.5f, z));
    PZDataPartScalarResult perElement;
    perElement.SetMapping(MAP_ELEMENT);
    perElement.AddResult(10.0f);
    perElement.AddResult(20.0f);
    PZFloatArray plain, viaTree;
    for (PZFloatArray* out : {&plain, &viaTree})
        for (int k = 0; k < points.GetCount(); ++k)
            out->AddGrow(-1);
    ASSERT_TRUE(part->ResampleScalarAtPoints(points, perElement, plain));

    EXPECT_EQ(part->GetSearchTree(), nullptr);
    ASSERT_TRUE(part->CreateSearchTree(false));
    const PZAABBFEMPartElementsTree* tree = part->GetSearchTree();
    ASSERT_NE(tree, nullptr);
    EXPECT_TRUE(tree->GetCreateLeafGroups());
    EXPECT_EQ(part->GetTreeNodesChangeCount(), part->GetNodesChangeCount());
    ASSERT_TRUE(part->CreateSearchTree(false));
    EXPECT_EQ(part->GetSearchTree(), tree);   // nothing changed: the same tree
    ASSERT_TRUE(part->ResampleScalarAtPoints(points, perElement, viaTree));
    for (int k = 0; k < points.GetCount(); ++k)
        EXPECT_EQ(viaTree[k], plain[k]) << k;
    EXPECT_EQ(viaTree[0], 10.0f);
    EXPECT_EQ(viaTree[3], -1.0f);

    // An edit outdates the tree: it is not used until rebuilt, and the next call rebuilds.
    PZNode moved;
    moved.Set(0.0f, 0.0f, 0.0f);
    ASSERT_TRUE(part->SetNode(0, moved));
    EXPECT_NE(part->GetTreeNodesChangeCount(), part->GetNodesChangeCount());
    ASSERT_TRUE(part->CreateSearchTree(false));
    EXPECT_EQ(part->GetTreeNodesChangeCount(), part->GetNodesChangeCount());
    int element = -1;
    EXPECT_TRUE(part->GetSearchTree()->FindElement(PZVector(0.5f, 0.5f, 1.5f), element));
    EXPECT_EQ(element, 1);

    part->DeleteSearchTree();
    EXPECT_EQ(part->GetSearchTree(), nullptr);
    EXPECT_EQ(part->GetTreeNodesChangeCount(), -1);
    EXPECT_EQ(part->GetTreeElementsChangeCount(), -1);
    part->Release();
}

} // namespace

// Cut surfaces take their colours from the model: results sampled at a display part's nodes.
TEST_F(FEMPart, ResampleResultsOntoADisplayPart)
{
    PZDataFEMPart* part = NewUnitHexPart();
    ASSERT_EQ(part->GetElements()->GetNumElements(), 1);
    PZDataPartScalarResult perNode;
    perNode.SetMapping(MAP_NODE);
    PZDataPartVectorResult vectors;
    vectors.SetMapping(MAP_NODE);
    for (int i = 0; i < 8; ++i)
    {
        perNode.AddResult(float(i));
        vectors.AddVector(PZVector(float(i), 0, 0));
    }
    PZDataPartScalarResult perElement;
    perElement.SetMapping(MAP_ELEMENT);
    perElement.AddResult(9.0f);

    // Display nodes at (0, 0, 0) and (5, 5, 5), moved by +0.5 into the model: the centre of the
    // hexahedron and a point in no element.
    PZPart display;
    EXPECT_FALSE(PZResampleResults(*part, display, nullptr, &perNode, nullptr, nullptr));   // no display nodes
    auto* nodes = new PZDisplayNodes;
    auto* coordinates = new PZNodes;
    coordinates->AddNode(PZVector(0, 0, 0));
    coordinates->AddNode(PZVector(5, 5, 5));
    nodes->SetNodes(coordinates);
    display.SetDisplayNodes(nodes);
    PZMatrix4 shift;
    shift.SetIdentity();
    shift.m[12] = shift.m[13] = shift.m[14] = 0.5f;
    ASSERT_TRUE(PZResampleResults(*part, display, &shift, &perNode, &perElement, &vectors));

    const PZDataPartScalarResult* scalar = PZPartScalarResult::GetDataResult(display.GetScalarResult());
    ASSERT_NE(scalar, nullptr);
    EXPECT_EQ(scalar->GetMapping(), MAP_NODE);
    ASSERT_EQ(scalar->GetNumResults(), 2);
    EXPECT_FLOAT_EQ(scalar->GetResult(0), 3.5f);
    EXPECT_GT(scalar->GetResult(1), 2.99e38f);   // in no element
    const PZDataPartScalarResult* contour = PZPartContourLines::GetDataResult(display.GetContourLines());
    ASSERT_NE(contour, nullptr);
    EXPECT_FLOAT_EQ(contour->GetResult(0), 9.0f);
    ASSERT_EQ(display.GetNumVectorResults(), 1);
    const PZDataPartVectorResult* sampled = display.GetVectorResult(0)->GetDataResult();
    ASSERT_NE(sampled, nullptr);
    EXPECT_FLOAT_EQ(sampled->GetVector(0).x, 3.5f);

    // A second pass reuses the display part's results.
    PZPartScalarResult* kept = display.GetScalarResult();
    ASSERT_TRUE(PZResampleResults(*part, display, &shift, &perNode, nullptr, nullptr));
    EXPECT_EQ(display.GetScalarResult(), kept);
    part->Release();
}
