// Display parts: counted components, polygon flags, draw transformation, node and item
// positions, clones, draw styles and levels of detail.
#include "API/data/PZODataFEMGeometry.h"
#include "API/data/PZODataFEMPart.h"
#include "API/data/PZODataResults.h"
#include "API/data/PZOGeometryRecords.h"
#include "API/display/PZOFrame.h"
#include "API/display/PZOFrameGenerator.h"
#include "API/display/PZOFrameSet.h"
#include "API/data/PZOFrameSetPartAttributes.h"
#include "API/data/PZOIFSGeometry.h"
#include "API/display/PZOPart.h"
#include "API/display/PZOPartResults.h"
#include "API/files/PZOPropertyIDs.h"
#include "API/core/PZOPlane.h"
#include "API/render/PZODrawContext.h"
#include "tests/display/part_in_frame_set.h"
#include "tests/support/display_nodes.h"

#include <gtest/gtest.h>

namespace
{
PZPartIFS* MakeQuad()
{
    auto* ifs = new PZPartIFS;
    PZIntArray connects;
    for (int n : {0, 1, 2, 3})
        connects.AddGrow(n);
    ifs->GetIFS()->SetConnects(connects);
    ifs->SetNumPolygons(1);
    ifs->SetUniformNodeCount(4);
    return ifs;
}

float Translation(float x)
{
    return x;
}

void Translate(float* m, float x)
{
    for (int i = 0; i < 16; ++i)
        m[i] = (i % 5 == 0) ? 1.0f : 0.0f;
    m[12] = Translation(x);
}

// A frame set with one frame holding one part, whose record index is 0.
struct PartInFrameSet
{
    PZFrameSet* frameSet = new PZFrameSet;
    PZPart* part;
    explicit PartInFrameSet(int type = PZ_PART_FEM) : part(new PZPart(type))
    {
        PutPartInOneFrame(*frameSet, part);
    }
    ~PartInFrameSet() { frameSet->Release(); }
    PZFrameSetPartAttributes& record() { return *frameSet->GetPartAttributes(0); }
};
} // namespace

TEST(Part, ComponentsKeepExactlyOneReference)
{
    PZDisplayNodes* nodes = NewDisplayNodes({PZVector(0, 0, 0)});
    nodes->AddRef();
    {
        PZPart part;
        part.SetDisplayNodes(nodes);
        EXPECT_EQ(nodes->GetRefCount(), 2);
        part.SetDisplayNodes(nodes);
        EXPECT_EQ(nodes->GetRefCount(), 2);
        part.SetDisplayNodes(nullptr);
        EXPECT_EQ(nodes->GetRefCount(), 1);
        part.SetDisplayNodes(nodes);
    }
    EXPECT_EQ(nodes->GetRefCount(), 1);
    nodes->Release();

    // Item colours: a fresh record colours nothing and answers no indices.
    auto* colors = new PZPartItemColors;
    colors->AddRef();
    {
        PZPart part;
        part.SetItemColors(colors);
        part.SetItemColors(colors);
        EXPECT_EQ(colors->GetRefCount(), 2);
        EXPECT_EQ(part.GetItemColors()->GetMode(), 2);
        EXPECT_EQ(PZPartItemColors::GetPolygonColorIndices(part.GetItemColors()), nullptr);
        EXPECT_EQ(PZPartItemColors::GetElementColorIndices(nullptr), nullptr);
    }
    EXPECT_EQ(colors->GetRefCount(), 1);
    colors->Release();
}

TEST(Part, NewFaceSetResetsTheFlags)
{
    PZPart part;
    part.SetPartIFS(MakeQuad());
    ASSERT_EQ(part.GetPolygonFlags().GetCount(), 1);
    EXPECT_TRUE(part.SetPolygonFlags(0, PZ_POLYGON_HIGHLIGHTED));
    EXPECT_EQ(part.GetFlagSummary(), PZ_POLYGON_HIGHLIGHTED);
    EXPECT_FALSE(part.IsPolygonShown(0, 13));
    EXPECT_TRUE(part.IsPolygonShown(0, 2));
    part.SetPartIFS(MakeQuad());
    EXPECT_EQ(part.GetFlagSummary(), 0);
    EXPECT_EQ(part.GetPolygonFlags()[0], 0);
    part.SetPartIFS(nullptr);
    EXPECT_EQ(part.GetPolygonFlags().GetCount(), 0);
}

TEST(Part, DrawTransformationTruthTable)
{
    struct Case
    {
        bool transformations, recordMatrix, partMatrix;
        bool result;
        float x;   // translation of the result
    };
    const Case cases[] = {
        {false, true, true, false, 0},  {true, false, false, false, 0}, {true, true, false, true, 1},
        {true, false, true, true, 10},  {true, true, true, true, 11},
    };
    for (const Case& c : cases)
    {
        PartInFrameSet setup;
        float m[16];
        setup.record().SetBool(PZ_PB_PA_TRANSFORMATIONS, c.transformations);
        if (c.recordMatrix)
            Translate(m, 1), setup.record().SetTransformationMatrix(m);
        if (c.partMatrix)
            Translate(m, 10), setup.part->SetTransformationMatrix(m);
        PZMatrix4 out;
        EXPECT_EQ(setup.part->GetDrawTransformationMatrix(out), c.result);
        if (c.result)
        {
            EXPECT_FLOAT_EQ(out.m[12], c.x);
        }
    }
}

TEST(Part, NodePositionsUnscaledScaledAndAtScaleZero)
{
    PartInFrameSet setup;
    setup.part->SetDisplayNodes(NewDisplayNodes({PZVector(1, 1, 1)}));
    auto* displacements = new PZPartDisplacements;
    displacements->SetDisplacedNodes(NewDisplayNodes({PZVector(5, 1, 1)}));
    auto* data = new PZDataPartDisplacements;
    displacements->SetDataDisplacements(data);
    setup.part->SetDisplacements(displacements);
    PZVector p;
    ASSERT_TRUE(setup.part->GetNodePosition(p, 0, false));
    EXPECT_FLOAT_EQ(p.x, 1.0f);   // the record does not show displacements
    setup.record().SetBool(PZ_PB_PA_DISPLACEMENTS, true);
    struct Case
    {
        float scale;
        bool scaled;
        float x;
    };
    for (const Case& c : {Case{4.0f, true, 5.0f}, Case{4.0f, false, 2.0f}, Case{0.0f, false, 5.0f}, Case{1.0f, false, 5.0f}})
    {
        data->SetScaleFactor(c.scale);
        ASSERT_TRUE(setup.part->GetNodePosition(p, 0, c.scaled));
        EXPECT_FLOAT_EQ(p.x, c.x) << c.scale << " " << c.scaled;
    }
    EXPECT_FALSE(setup.part->GetNodePosition(p, 1, true));
}

TEST(Part, CoincidentNodesMergeInTheFaceSetOnly)
{
    PZPart bare(PZ_PART_FEM);
    EXPECT_TRUE(bare.RemoveDuplicatedNodes());   // nothing to merge

    PZPart part(PZ_PART_FEM);
    part.SetPartIFS(MakeQuad());
    // Node 3 repeats node 1; the face set also names a node beyond the list, which stays.
    part.SetDisplayNodes(NewDisplayNodes({PZVector(0, 0, 0), PZVector(1, 0, 0), PZVector(1, 1, 0), PZVector(1, 0, 0)}));
    part.GetPartIFS()->GetConnects()[2] = 7;
    ASSERT_TRUE(part.RemoveDuplicatedNodes());
    const PZIntArray& connects = part.GetPartIFS()->GetConnects();
    const int expected[] = {0, 1, 7, 1};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(connects[i], expected[i]) << i;
    EXPECT_EQ(part.GetDisplayNodes()->GetNumNodes(), 4);
}

TEST(Part, PixelAreaOfTheCachedBox)
{
    // An orthographic view of [-1, 1] onto a 100 x 100 viewport: x' = 50 (x + 1).
    PZDrawContext context;
    const double identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    context.SetModelViewMatrix(identity);
    context.SetProjectionMatrix(identity);
    context.SetViewportCache(0, 0, 100, 100);
    const PZPlane front(0, 0, 1, 5);
    PZPart part(PZ_PART_FEM);
    int pixels = -1;
    EXPECT_FALSE(part.GetPixelArea(&context, front, pixels));   // no face set, no box
    part.SetPartIFS(MakeQuad());
    part.SetDisplayNodes(NewDisplayNodes({PZVector(0, 0, 0), PZVector(0.5f, 0, 0), PZVector(0.5f, 0.2f, 0),
                                          PZVector(0, 0.2f, 0)}));
    part.InvalidateBoundingBoxes();
    ASSERT_TRUE(part.UpdateBoundingBoxes(true, true, false));
    ASSERT_TRUE(part.GetPixelArea(&context, front, pixels));
    EXPECT_EQ(pixels, (10 + 1) * (25 + 1));
}

// The part's boxes come from its node sets' kept boxes: each writer of positions in place has to
// make the next box see the moved nodes (undisplaced box for the display nodes, displaced box
// for the displaced ones).
TEST(Part, BoxesFollowEveryWriterOfPositions)
{
    struct Case
    {
        const char* writer;
        bool displaced;
        float maxX;  // the box's largest x after the write: the nodes span x 0 .. 1 before
        void (*write)(PZNodes& undisplaced, PZNodes& displaced, PZDataPartDisplacements& data);
    };
    const Case cases[] = {
        {"position written in place", false, 4.0f,
         [](PZNodes& n, PZNodes&, PZDataPartDisplacements&) { n.EditCoordinates()[1].x = 4.0f; }},
        {"translation", false, 3.0f,
         [](PZNodes& n, PZNodes&, PZDataPartDisplacements&) { n.Translate(PZVector(2, 0, 0)); }},
        {"scale", false, 5.0f, [](PZNodes& n, PZNodes&, PZDataPartDisplacements&) { n.Scale(5.0f); }},
        {"node replaced", false, 6.0f,
         [](PZNodes& n, PZNodes&, PZDataPartDisplacements&) {
             PZNode node;
             n.GetNode(2, node);
             node.x = 6.0f;
             n.SetNode(2, node);
         }},
        // Displaced nodes at x + 1 (factor 1) pushed to factor 3 in place: x + 3 -> 4.
        {"deformation scale", true, 4.0f,
         [](PZNodes& n, PZNodes&, PZDataPartDisplacements& data) { data.ApplyScaleFactor(3.0f, &n, nullptr); }},
        {"displaced position written in place", true, 7.0f,
         [](PZNodes&, PZNodes& d, PZDataPartDisplacements&) { d.EditCoordinates()[0].x = 7.0f; }},
    };
    const std::vector<PZVector> square = {PZVector(0, 0, 0), PZVector(1, 0, 0), PZVector(1, 1, 0), PZVector(0, 1, 0)};
    for (const Case& c : cases)
    {
        PartInFrameSet setup;
        PZPart& part = *setup.part;
        part.SetPartIFS(MakeQuad());
        part.SetDisplayNodes(NewDisplayNodes(square));
        PZNodes& undisplaced = *PZGetNodes(part.GetDisplayNodes());
        auto* data = new PZDataPartDisplacements;
        data->AddRef();
        PZDisplayNodes* shown = NewDisplayNodes({});
        PZNodes* moved = new PZNodes();
        for (const PZVector& p : square)
            moved->AddNode(PZVector(p.x + 1.0f, p.y, p.z));
        shown->SetNodes(moved);
        data->SetDisplacedNodes(moved);
        data->SetScaleFactor(1.0f);
        auto* displacements = new PZPartDisplacements;
        displacements->SetDisplacedNodes(shown);
        displacements->SetDataDisplacements(data);
        part.SetDisplacements(displacements);

        ASSERT_TRUE(part.UpdateBoundingBoxes(true, true, true)) << c.writer;
        PZBoundingBox before;
        ASSERT_TRUE(part.GetBoundingBox(before, c.displaced ? 2 : 1, true, true)) << c.writer;
        EXPECT_FLOAT_EQ(before.max.x, c.displaced ? 2.0f : 1.0f) << c.writer;

        c.write(undisplaced, *moved, *data);
        ASSERT_TRUE(part.UpdateBoundingBoxes(true, true, true)) << c.writer;
        for (bool cached : {true, false})
        {
            PZBoundingBox box;
            ASSERT_TRUE(part.GetBoundingBox(box, c.displaced ? 2 : 1, true, cached)) << c.writer;
            EXPECT_FLOAT_EQ(box.max.x, c.maxX) << c.writer << (cached ? ", kept box" : ", box asked afresh");
        }
        data->Release();
    }
}

TEST(Part, NormalBytesDecodeToUnitRange)
{
    EXPECT_FLOAT_EQ(PZPart::DecodeNormalByte(-128), -1.0f);
    EXPECT_FLOAT_EQ(PZPart::DecodeNormalByte(0), 0.0f);
    EXPECT_FLOAT_EQ(PZPart::DecodeNormalByte(127), 1.0f);
}

TEST(Part, CloneSharesComponentsAndDropsHighlightLevelsAndComplement)
{
    PartInFrameSet setup;
    PZPart& part = *setup.part;
    part.SetPartIFS(MakeQuad());
    part.SetDisplayNodes(NewDisplayNodes({PZVector(0, 0, 0)}));
    part.SetComplementIFS(MakeQuad());
    part.SetHighlighted(true);
    part.SetPolygonFlags(0, PZ_POLYGON_HIDDEN);
    part.AddVectorResult(new PZPartVectorResult);
    part.SetItemColors(new PZPartItemColors);
    ASSERT_TRUE(part.AddLODPart(new PZPartLOD));
    PZPart* clone = part.Clone();
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->GetItemColors(), part.GetItemColors());
    EXPECT_EQ(part.GetItemColors()->GetRefCount(), 2);
    EXPECT_EQ(clone->GetPartIFS(), part.GetPartIFS());
    EXPECT_EQ(part.GetPartIFS()->GetRefCount(), 2);
    EXPECT_EQ(clone->GetVectorResult(0), part.GetVectorResult(0));
    EXPECT_EQ(clone->GetPolygonFlags()[0], PZ_POLYGON_HIDDEN);
    EXPECT_EQ(clone->GetFlagSummary(), PZ_POLYGON_HIDDEN);
    EXPECT_EQ(clone->GetFrame(), part.GetFrame());
    EXPECT_FALSE(clone->IsHighlighted());
    EXPECT_EQ(clone->GetNumLODParts(), 0);
    EXPECT_EQ(clone->GetComplementIFS(), nullptr);
    delete clone;
    EXPECT_EQ(part.GetPartIFS()->GetRefCount(), 1);
}

TEST(Part, StyleOverrideAppliesToFEMPartsOnly)
{
    PartInFrameSet fem(PZ_PART_FEM);
    fem.record().SetInt(PZ_PI_PA_DRAW_STYLE, 1);
    EXPECT_EQ(fem.part->GetDrawStyle(7), 1);
    EXPECT_EQ(fem.part->GetDrawStyle(3), 3);
    PartInFrameSet undefined(PZ_PART_UNDEFINED);
    undefined.record().SetInt(PZ_PI_PA_DRAW_STYLE, 1);
    EXPECT_EQ(undefined.part->GetDrawStyle(3), 1);
}

TEST(Part, ItemPositions)
{
    PartInFrameSet setup;
    setup.part->SetPartIFS(MakeQuad());
    setup.part->SetDisplayNodes(NewDisplayNodes({PZVector(0, 0, 0), PZVector(2, 0, 0), PZVector(2, 2, 0),
                                                 PZVector(0, 2, 0)}));
    setup.part->UpdateBoundingBoxes(true, true, false);
    float m[16];
    Translate(m, 10);
    setup.record().SetTransformationMatrix(m);

    PZVector p;
    auto key = [](int item) { return PZPartItemKey(PZPartKey(), item, PZ_UNDEFINED_UBYTE); };
    ASSERT_TRUE(setup.part->GetItemPosition(9, key(0), nullptr, p));   // centre of the cached box
    EXPECT_FLOAT_EQ(p.x, 11.0f);
    EXPECT_FLOAT_EQ(p.y, 1.0f);
    const PZVector offset(3, 3, 3);
    ASSERT_TRUE(setup.part->GetItemPosition(9, key(0), &offset, p));
    EXPECT_FLOAT_EQ(p.x, 13.0f);
    const PZVector undefined(3.4e38f, 0, 0);
    ASSERT_TRUE(setup.part->GetItemPosition(1, key(2), &undefined, p));
    EXPECT_FLOAT_EQ(p.x, 12.0f);
    ASSERT_TRUE(setup.part->GetItemPosition(2, key(0), nullptr, p));
    EXPECT_FLOAT_EQ(p.y, 1.0f);
    for (int type : {3, 6, 7, 8})
        EXPECT_FALSE(setup.part->GetItemPosition(type, key(0), nullptr, p)) << type;
    // Back into the part's own space.
    ASSERT_TRUE(setup.part->GetItemLocalPosition(9, key(0), PZVector(11, 1, 0), p));
    EXPECT_FLOAT_EQ(p.x, 1.0f);
    EXPECT_FALSE(setup.part->GetItemLocalPosition(1, key(0), PZVector(11, 1, 0), p));
    ASSERT_TRUE(setup.part->GetTransformedNodePosition(1, p, true));
    EXPECT_FLOAT_EQ(p.x, 12.0f);
}

TEST(Part, ElementCentroidAndPullTowardTheCentre)
{
    // A unit cube (element 0) and an element that names a node the part does not have.
    auto* elements = new PZDataFEMElements;
    const int hex[8] = {0, 1, 2, 3, 4, 5, 6, 7};
    const int beyond[8] = {0, 1, 2, 3, 4, 5, 6, 99};
    PZElement element;
    element.Set(9, hex, 8);
    ASSERT_TRUE(elements->AddElement(element));
    element.Set(9, beyond, 8);
    ASSERT_TRUE(elements->AddElement(element));
    auto* data = new PZDataFEMPart;
    data->SetElements(elements);

    PZPart part(PZ_PART_FEM);
    PZVector c;
    EXPECT_FALSE(part.GetElementCentroid(c, 0, true));   // no data part
    EXPECT_GT(c.x, 2.99e38f);
    part.SetDataPart(data);
    part.SetDisplayNodes(NewDisplayNodes({PZVector(0, 0, 0), PZVector(1, 0, 0), PZVector(1, 1, 0),
                                          PZVector(0, 1, 0), PZVector(0, 0, 1), PZVector(1, 0, 1),
                                          PZVector(1, 1, 1), PZVector(0, 1, 1)}));
    for (bool drawn : {true, false})
    {
        ASSERT_TRUE(part.GetElementCentroid(c, 0, drawn)) << drawn;
        EXPECT_FLOAT_EQ(c.x, 0.5f);
        EXPECT_FLOAT_EQ(c.z, 0.5f);
        EXPECT_FALSE(part.GetElementCentroid(c, 1, drawn)) << drawn;
        EXPECT_FALSE(part.GetElementCentroid(c, 2, drawn)) << drawn;
    }

    PZVector points[2] = {PZVector(0, 0, 0), PZVector(0.5f, 0.5f, 2.5f)};
    ASSERT_TRUE(part.PullTowardElementCenter(0, points, 2, 0.5f));
    EXPECT_FLOAT_EQ(points[0].x, 0.25f);
    EXPECT_FLOAT_EQ(points[1].z, 1.5f);
    EXPECT_FALSE(part.PullTowardElementCenter(1, points, 2, 0.5f));
    EXPECT_FALSE(part.PullTowardElementCenter(-1, points, 2, 0.5f));
    EXPECT_FLOAT_EQ(points[0].x, 0.25f);   // a refused pull moves nothing
}

TEST(Part, NearestOutsideFacesAndElementNodeLabels)
{
    // Two unit cubes stacked in z: element 0 (z 0..1) and element 1 (z 1..2) share a face.
    auto* elements = new PZDataFEMElements;
    const int lower[8] = {0, 1, 2, 3, 4, 5, 6, 7};
    const int upper[8] = {4, 5, 6, 7, 8, 9, 10, 11};
    PZElement element;
    element.Set(9, lower, 8);
    ASSERT_TRUE(elements->AddElement(element));
    element.Set(9, upper, 8);
    ASSERT_TRUE(elements->AddElement(element));
    auto* data = new PZDataFEMPart;
    data->SetElements(elements);
    PZPart part(PZ_PART_FEM);
    part.SetDataPart(data);
    part.SetDisplayNodes(NewDisplayNodes({PZVector(0, 0, 0), PZVector(1, 0, 0), PZVector(1, 1, 0),
                                          PZVector(0, 1, 0), PZVector(0, 0, 1), PZVector(1, 0, 1),
                                          PZVector(1, 1, 1), PZVector(0, 1, 1), PZVector(0, 0, 2),
                                          PZVector(1, 0, 2), PZVector(1, 1, 2), PZVector(0, 1, 2)}));
    PZubyte face = 0;
    PZVector c;
    EXPECT_FALSE(part.FindNearestElementFace(0, PZVector(0.5f, 0.5f, -10), face));   // no neighbour information
    EXPECT_EQ(face, 255);
    ASSERT_TRUE(elements->ComputeNeighbourInformation());

    struct Case
    {
        PZVector point;
        PZVector centre;
    };
    const Case cases[] = {
        {PZVector(0.5f, 0.5f, -10), PZVector(0.5f, 0.5f, 0)},
        {PZVector(0.2f, 0.5f, 0.5f), PZVector(0, 0.5f, 0.5f)},
        // Above the element the shared face is inside: a side face is nearest of the rest.
        {PZVector(0.5f, 0.9f, 5), PZVector(0.5f, 1, 0.5f)},
    };
    for (const Case& t : cases)
    {
        ASSERT_TRUE(part.GetNearestElementFaceCenter(0, t.point, c, false));
        EXPECT_FLOAT_EQ(c.x, t.centre.x);
        EXPECT_FLOAT_EQ(c.y, t.centre.y);
        EXPECT_FLOAT_EQ(c.z, t.centre.z);
    }
    // Limited to faces holding node 6 (1, 1, 1): the face x = 1 is nearer than y = 1.
    PZVector label;
    ASSERT_TRUE(part.GetElementNodeLabelPosition(0, 6, PZVector(0.5f, 0.2f, -10), label));
    EXPECT_FLOAT_EQ(label.x, 1.0f);
    EXPECT_FLOAT_EQ(label.y, 0.875f);
    EXPECT_FLOAT_EQ(label.z, 0.875f);
    EXPECT_FALSE(part.GetElementNodeLabelPosition(0, 8, PZVector(), label));
    EXPECT_FALSE(part.GetElementNodeLabelPosition(2, 0, PZVector(), label));

    // A beam's node labels move toward the beam's centre.
    auto* beams = new PZDataFEMElements;
    const int ends[2] = {0, 1};
    element.Set(0, ends, 2);
    ASSERT_TRUE(beams->AddElement(element));
    auto* beamData = new PZDataFEMPart;
    beamData->SetElements(beams);
    PZPart beam(PZ_PART_FEM);
    beam.SetDataPart(beamData);
    beam.SetDisplayNodes(NewDisplayNodes({PZVector(0, 0, 0), PZVector(4, 0, 0)}));
    ASSERT_TRUE(beam.GetElementNodeLabelPosition(0, 1, PZVector(), label));
    EXPECT_FLOAT_EQ(label.x, 3.5f);
}

TEST(Part, ItemScalarValuesThroughTheFrame)
{
    PartInFrameSet setup;
    PZPart& part = *setup.part;
    const PZFrame& frame = *setup.frameSet->GetFrame(0);
    // The part is geometry 0's; the keys name it by that geometry, any part ID and model.
    PZDisplayPartKey own;
    own.geometryID = 0;
    part.SetPartKey(own);
    auto key = [](int item, PZubyte sub = PZ_UNDEFINED_UBYTE) { return PZPartItemKey(0, -1, 0, -1, item, sub); };
    float value = 0;
    bool interpolated = false;
    EXPECT_FALSE(frame.GetItemScalarValue(1, key(3), value, interpolated));   // no fringe result

    part.SetDataPart(NewOneHexDataPart());
    auto* nodeValues = new PZDataPartScalarResult;
    nodeValues->SetMapping(MAP_NODE);
    for (int i = 0; i < 8; ++i)
        ASSERT_TRUE(nodeValues->AddResult(10.0f * i));
    auto* fringe = new PZPartScalarResult;
    fringe->SetDataResult(nodeValues);
    part.SetScalarResult(fringe);

    struct Case
    {
        int type;
        PZPartItemKey key;
        bool defined;
        float value;
        bool interpolated;
    };
    const Case cases[] = {
        {1, key(3), true, 30.0f, false},
        {4, key(0), true, 35.0f, true},   // the mean of the element's nodes
        {5, key(0, 6), true, 60.0f, false},
        {1, key(8), false, FLT_MAX, false},
        {2, key(0), false, FLT_MAX, false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(frame.GetItemScalarValue(c.type, c.key, value, interpolated), c.defined) << c.type;
        if (c.defined)
        {
            EXPECT_FLOAT_EQ(value, c.value) << c.type;
            EXPECT_EQ(interpolated, c.interpolated) << c.type;
        }
        else
            EXPECT_GT(value, 2.99e38f) << c.type;
    }
    // A key of another geometry names no part of the frame.
    EXPECT_FALSE(frame.GetItemScalarValue(1, PZPartItemKey(0, -1, 5, -1, 3, PZ_UNDEFINED_UBYTE), value, interpolated));
}

TEST(PartLOD, LevelsAreOwnedInOrder)
{
    PZPart part;
    auto* near = new PZPartLOD;
    near->SetSwitchDistance(10);
    near->SetPartIFS(MakeQuad());
    EXPECT_EQ(near->GetNumPolygons(), 1);
    EXPECT_EQ(near->GetNumNodes(), 0);
    ASSERT_TRUE(part.AddLODPart(near));
    ASSERT_TRUE(part.AddLODPart(nullptr));
    EXPECT_EQ(part.GetNumLODParts(), 2);
    EXPECT_EQ(part.GetLODPart(0), near);
    part.DeleteLODParts();
    EXPECT_EQ(part.GetNumLODParts(), 0);
    ASSERT_TRUE(part.AddLODPart(new PZPartLOD));
    EXPECT_EQ(part.GetNumLODParts(), 1);
    EXPECT_FLOAT_EQ(part.GetLODPart(0)->GetSwitchDistance(), 3.4028235e38f);
}

TEST(PartLOD, UpdateKeepsLevelsOnUnchangedData)
{
    auto* data = new PZDataFEMPart;
    data->AddRef();
    for (float distance : {10.0f, 50.0f})
    {
        auto* level = new PZDataFEMPartLOD;
        auto* nodes = new PZNodes;
        nodes->AddNode(PZVector(0, 0, 0));
        level->SetNodes(nodes);
        level->SetPartIFS(MakeQuad());
        level->SetSwitchValue(distance);
        data->AddLOD(level);
    }
    PZPart part;
    part.SetDataPart(data);
    PZFrameGenerator generator;
    ASSERT_TRUE(generator.UpdateLODParts(part, 1.0f));
    ASSERT_EQ(part.GetNumLODParts(), 2);
    EXPECT_FLOAT_EQ(part.GetLODPart(1)->GetSwitchDistance(), 50.0f);
    EXPECT_EQ(part.GetLODPart(0)->GetPartIFS(), data->GetLOD(0)->GetPartIFS());
    PZPartLOD* first = part.GetLODPart(0);
    ASSERT_TRUE(generator.UpdateLODParts(part, 1.0f));
    EXPECT_EQ(part.GetLODPart(0), first);

    data->GetLOD(1)->SetPartIFS(MakeQuad());
    ASSERT_TRUE(generator.UpdateLODParts(part, 1.0f));
    EXPECT_EQ(part.GetLODPart(1)->GetPartIFS(), data->GetLOD(1)->GetPartIFS());
    data->DeleteLODs();
    ASSERT_TRUE(generator.UpdateLODParts(part, 1.0f));
    EXPECT_EQ(part.GetNumLODParts(), 0);
    data->Release();
}
