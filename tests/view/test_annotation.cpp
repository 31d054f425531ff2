// Annotations on a small part: anchor points, note and distance texts, the number format,
// angle clamps, the line's colour, picking and anchors from untrusted files.
#include "API/data/PZODataFEMGeometry.h"
#include "API/data/PZODataFEMPart.h"
#include "API/data/PZODataResults.h"
#include "API/data/PZOGeometryRecords.h"
#include "API/display/PZOFrame.h"
#include "API/display/PZOFrameSet.h"
#include "API/display/PZOFrameSetManager.h"
#include "API/data/PZOFrameSetPartAttributes.h"
#include "API/data/PZOIFSGeometry.h"
#include "API/display/PZOPart.h"
#include "API/display/PZOPartResults.h"
#include "API/display/PZOAnnotation.h"
#include "API/files/PZOPropertyIDs.h"
#include "API/view/PZOAPIInstance.h"
#include "API/view/PZODisplayManager.h"
#include "API/render/PZODrawContext.h"
#include "API/render/PZODrawSeam.h"
#include "API/display/PZOSelection.h"
#include "API/view/PZOView.h"
#include "API/view/PZOViewManager.h"
#include "tests/display/part_in_frame_set.h"
#include "tests/support/display_nodes.h"
#include "tests/support/own_instance.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string>

namespace {

constexpr int kState = 5;
constexpr int kModel = 0;

PZPartItemKey Key(int item, PZubyte sub = PZ_UNDEFINED_UBYTE, int model = kModel)
{
    // state, FEM model, geometry ID, part ID, item, sub-item: the part of the fixture
    return PZPartItemKey(kState, model, 0, 7, item, sub);
}

PZAnnotationAnchor Anchor(int type, const PZPartItemKey& key = PZPartItemKey(), const PZVector& at = PZ_VECTOR_UNDEFINED)
{
    PZAnnotationAnchor anchor;
    anchor.SetType(type);
    anchor.SetPartItem(key);
    anchor.SetPosition(at);
    return anchor;
}

void ExpectPoint(const PZVector& p, float x, float y, float z, const std::string& what)
{
    EXPECT_NEAR(p.x, x, 1e-5f) << what;
    EXPECT_NEAR(p.y, y, 1e-5f) << what;
    EXPECT_NEAR(p.z, z, 1e-5f) << what;
}

// Two unit hexahedra stacked in z (nodes 0-7 and 4-11) shown by their outer faces, moved by
// +10 in x; the top nodes are drawn displaced by (0, 0, 10) at a displacement scale of 10, so
// their true displacement is (0, 0, 1). Node values are 10 x the node index.
class AnnotatedPart : public ::testing::Test
{
protected:
    void SetUp() override
    {
        part = new PZPart(PZ_PART_FEM);
        PutPartInOneFrame(*frameSet, part);
        frame()->SetStateID(kState);
        PZDisplayPartKey own;
        own.geometryID = 0;
        own.partID = 7;
        own.stateID = kState;
        own.femModelID = kModel;
        part->SetPartKey(own);

        auto* elements = new PZDataFEMElements;
        const int lower[8] = {0, 1, 2, 3, 4, 5, 6, 7};
        const int upper[8] = {4, 5, 6, 7, 8, 9, 10, 11};
        PZElement element;
        element.Set(9, lower, 8);
        ASSERT_TRUE(elements->AddElement(element));
        element.Set(9, upper, 8);
        ASSERT_TRUE(elements->AddElement(element));
        ASSERT_TRUE(elements->ComputeNeighbourInformation());
        auto* data = new PZDataFEMPart;
        data->SetElements(elements);
        part->SetDataPart(data);

        std::vector<PZVector> points, displaced;
        for (int z = 0; z < 3; ++z)
            for (PZVector corner : {PZVector(0, 0, 0), PZVector(1, 0, 0), PZVector(1, 1, 0), PZVector(0, 1, 0)})
            {
                points.push_back(PZVector(corner.x, corner.y, float(z)));
                displaced.push_back(PZVector(corner.x, corner.y, z == 2 ? 12.0f : float(z)));
            }
        part->SetDisplayNodes(NewDisplayNodes(points));
        auto* displacements = new PZPartDisplacements;
        displacements->SetDisplacedNodes(NewDisplayNodes(displaced));
        auto* scale = new PZDataPartDisplacements;
        scale->SetScaleFactor(10);
        displacements->SetDataDisplacements(scale);
        part->SetDisplacements(displacements);

        auto* ifs = new PZPartIFS;
        PZIntArray connects;
        for (int n : {0, 1, 2, 3, 8, 9, 10, 11})
            connects.AddGrow(n);
        ifs->GetIFS()->SetConnects(connects);
        ifs->SetNumPolygons(2);
        ifs->SetUniformNodeCount(4);
        part->SetPartIFS(ifs);

        float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 10, 0, 0, 1};
        ASSERT_TRUE(part->SetTransformationMatrix(m));
        PZFrameSetPartAttributes& record = *frameSet->GetPartAttributes(0);
        record.SetBool(PZ_PB_PA_DISPLACEMENTS, true);
        record.SetBool(PZ_PB_PA_TRANSFORMATIONS, true);
        ASSERT_TRUE(part->UpdateBoundingBoxes(true, true, true));

        auto* values = new PZDataPartScalarResult;
        values->SetMapping(MAP_NODE);
        for (int i = 0; i < 12; ++i)
            ASSERT_TRUE(values->AddResult(10.0f * i));
        auto* fringe = new PZPartScalarResult;
        fringe->SetDataResult(values);
        part->SetScalarResult(fringe);
    }
    void TearDown() override { frameSet->Release(); }

    PZFrame* frame() const { return frameSet->GetFrame(0); }

    PZFrameSet* frameSet = new PZFrameSet;
    PZPart* part = nullptr;
    const PZVector eye{0.5f, 0.5f, -1000};
};

TEST_F(AnnotatedPart, AnchorsFollowTheirItems)
{
    struct Case
    {
        const char* what;
        PZAnnotationAnchor anchor;
        PZVector expected;
    };
    const Case cases[] = {
        {"node 8, drawn displaced and moved", Anchor(PZ_ANCHOR_NODE, Key(8)), PZVector(10, 0, 12)},
        {"node with an offset", Anchor(PZ_ANCHOR_NODE, Key(0), PZVector(0, 0, 1)), PZVector(10, 0, 1)},
        {"element: the face nearest the eye", Anchor(PZ_ANCHOR_ELEMENT, Key(0)), PZVector(10.5f, 0.5f, 0)},
        {"element node: a quarter toward that face", Anchor(PZ_ANCHOR_ELEMENT_NODE, Key(0, 0)),
         PZVector(10.125f, 0.125f, 0)},
        {"part: the box centre", Anchor(PZ_ANCHOR_PART, Key(0)), PZVector(10.5f, 0.5f, 6)},
        {"coordinate", Anchor(PZ_ANCHOR_3D_COORDINATE, Key(0), PZVector(1, 2, 3)), PZVector(1, 2, 3)},
        {"state coordinate in its state", Anchor(PZ_ANCHOR_STATE_COORDINATE, Key(0), PZVector(4, 5, 6)),
         PZVector(4, 5, 6)},
    };
    for (const Case& c : cases)
        ExpectPoint(c.anchor.ComputePosition(frame(), eye), c.expected.x, c.expected.y, c.expected.z, c.what);

    // An eye beside the moved part on the side of x = 0: in part space it is at x = -5, nearest the
    // face x = 0; compared unmoved with the part-space faces it would pick the face x = 1.
    const PZVector beside(5, 0.5f, 0.5f);
    ExpectPoint(Anchor(PZ_ANCHOR_ELEMENT, Key(0)).ComputePosition(frame(), beside), 10, 0.5f, 0.5f,
                "element seen from beside");
    ExpectPoint(Anchor(PZ_ANCHOR_ELEMENT_NODE, Key(0, 0)).ComputePosition(frame(), beside), 10, 0.125f, 0.125f,
                "element node seen from beside");

    frame()->SetStateID(kState + 1);
    const PZAnnotationAnchor other = Anchor(PZ_ANCHOR_STATE_COORDINATE, Key(0), PZVector(4, 5, 6));
    EXPECT_FALSE(PZIsDefinedPoint(other.ComputePosition(frame(), eye)));
    // The item look-up does not treat the state coordinate specially.
    EXPECT_FALSE(PZIsDefinedPoint(other.ComputeItemPosition(frame())));
}

TEST_F(AnnotatedPart, AnchorsFromFilesNeverReadOutsideThePart)
{
    const float nan = std::nanf("");
    const PZAnnotationAnchor bad[] = {
        Anchor(7, Key(0)),
        Anchor(-3, Key(0)),
        Anchor(PZ_ANCHOR_NODE, Key(-5)),
        Anchor(PZ_ANCHOR_NODE, Key(1000000000)),
        Anchor(PZ_ANCHOR_POLYGON, Key(1000000000)),
        Anchor(PZ_ANCHOR_ELEMENT, Key(-5)),
        Anchor(PZ_ANCHOR_ELEMENT, Key(1000000000)),
        Anchor(PZ_ANCHOR_ELEMENT_NODE, Key(0, 99)),
        Anchor(PZ_ANCHOR_ELEMENT_NODE, Key(1000000000, 0)),
        Anchor(PZ_ANCHOR_ELEMENT_NODE, Key(0)),   // no sub-item
        Anchor(PZ_ANCHOR_PART, PZPartItemKey(kState, kModel, 3, 7, 0, PZ_UNDEFINED_UBYTE)),   // no such part
        Anchor(PZ_ANCHOR_3D_COORDINATE, Key(0), PZVector(nan, 0, 0)),
        Anchor(PZ_ANCHOR_NODE, Key(0), PZVector(0, INFINITY, 0)),
        Anchor(PZ_ANCHOR_PART, Key(0), PZVector(0, 0, nan)),
    };
    for (const PZAnnotationAnchor& anchor : bad)
    {
        EXPECT_FALSE(PZIsDefinedPoint(anchor.ComputePosition(frame(), eye))) << anchor.GetType();
        EXPECT_FALSE(PZIsDefinedPoint(anchor.ComputeItemPosition(frame()))) << anchor.GetType();
    }
    EXPECT_FALSE(PZIsDefinedPoint(Anchor(PZ_ANCHOR_NODE, Key(0)).ComputePosition(nullptr, eye)));
}

TEST_F(AnnotatedPart, NoteTexts)
{
    struct Case
    {
        int noteType;
        PZAnnotationAnchor anchor;
        const char* text;
    };
    const Case cases[] = {
        {PZ_NOTE_TEXT, Anchor(PZ_ANCHOR_NODE, Key(0)), "hello"},
        {PZ_NOTE_COORDINATE, Anchor(PZ_ANCHOR_ELEMENT, Key(0)), "Elt. centroid: 10.5 0.5 0.5"},
        {PZ_NOTE_COORDINATE, Anchor(PZ_ANCHOR_NODE, Key(1)), "11 0 0"},
        {PZ_NOTE_COORDINATE, Anchor(PZ_ANCHOR_ELEMENT_NODE, Key(0, 2)), "Node coord: 11 1 0"},
        {PZ_NOTE_RESULT_VALUE, Anchor(PZ_ANCHOR_NODE, Key(3)), "30"},
        {PZ_NOTE_RESULT_VALUE, Anchor(PZ_ANCHOR_ELEMENT, Key(0)), "35 (interpolated)"},
        {PZ_NOTE_RESULT_VALUE, Anchor(PZ_ANCHOR_NODE, Key(40)), "N/A"},
        {PZ_NOTE_RESULT_VALUE, Anchor(PZ_ANCHOR_3D_COORDINATE, Key(3), PZVector(0, 0, 0)), "N/A"},
        {2, Anchor(PZ_ANCHOR_NODE, Key(0)), "N/A"},
        {-1, Anchor(PZ_ANCHOR_NODE, Key(0)), "N/A"},
    };
    for (const Case& c : cases)
    {
        PZAnnotationNote note;
        note.SetNoteType(c.noteType);
        note.SetNoteText("hello");
        note.SetAnchor(c.anchor);
        EXPECT_STREQ(~note.GetText(frame()), c.text) << c.noteType << " " << c.anchor.GetType();
    }
}

TEST_F(AnnotatedPart, DistanceTexts)
{
    PZAnnotationDistance distance;
    // Node 0 to node 8: drawn 12 apart, truly 3 apart.
    distance.SetStartAnchor(Anchor(PZ_ANCHOR_NODE, Key(0)));
    distance.SetEndAnchor(Anchor(PZ_ANCHOR_NODE, Key(8)));
    PZVector start, end;
    distance.ComputeEnds(frame(), eye, start, end);
    ExpectPoint(end, 10, 0, 12, "drawn end");
    struct Case
    {
        bool length, components;
        const char* text;
    };
    for (const Case& c : {Case{true, true, "3 <x: 0, y: 0, z: 3>"}, Case{true, false, "3"},
                          Case{false, true, "<x: 0, y: 0, z: 3>"}, Case{false, false, ""}})
    {
        distance.SetShowDistance(c.length);
        distance.SetShowComponents(c.components);
        EXPECT_STREQ(~distance.GetDistanceText(start, end, frame()), c.text);
    }

    // Components are absolute; coordinate ends measure as they are.
    PZAnnotationDistance free;
    free.SetStartAnchor(Anchor(PZ_ANCHOR_3D_COORDINATE, Key(0), PZVector(4, 6, 0)));
    free.SetEndAnchor(Anchor(PZ_ANCHOR_3D_COORDINATE, Key(0), PZVector(1, 2, 0)));
    free.ComputeEnds(frame(), eye, start, end);
    EXPECT_STREQ(~free.GetDistanceText(start, end, frame()), "5 <x: 3, y: 4, z: 0>");

    // An end that cannot be found gives an empty text.
    free.SetEndAnchor(Anchor(PZ_ANCHOR_STATE_COORDINATE, PZPartItemKey(kState + 1, 0, 0, 7, 0, 0), PZVector(1, 2, 0)));
    free.ComputeEnds(frame(), eye, start, end);
    EXPECT_STREQ(~free.GetDistanceText(start, end, frame()), "");
}

TEST_F(AnnotatedPart, DistanceEndsOfAModelTakeTheItemPositionWithoutTheEye)
{
    PZAnnotationDistance distance;
    distance.SetStartAnchor(Anchor(PZ_ANCHOR_ELEMENT, Key(0)));
    distance.SetEndAnchor(Anchor(PZ_ANCHOR_ELEMENT, Key(0, PZ_UNDEFINED_UBYTE, -1)));
    PZVector start, end;
    distance.ComputeEnds(frame(), eye, start, end);
    ExpectPoint(start, 10.5f, 0.5f, 0.5f, "element centre");
    ExpectPoint(end, 10.5f, 0.5f, 0, "face nearest the eye: no FEM model named");
}

TEST(AnnotationNumberFormat, FormatsOfTheViewManagerAreCheckedFirst)
{
    PZTrovikAPIInstance* instance = MakeOwnInstance();
    ASSERT_NE(instance, nullptr);
    auto* frameSet = new PZFrameSet;
    frameSet->SetID(1);
    instance->GetDisplayManager()->GetFrameSetManager()->AddFrameSet(frameSet);
    frameSet->SetNumFrames(1);
    frameSet->SetFrame(0, frameSet->CreateFrame());
    const PZFrame* frame = frameSet->GetFrame(0);
    PZViewManager* views = instance->GetDisplayManager()->GetViewManager();

    PZAnnotationNote note;
    note.SetNoteType(PZ_NOTE_COORDINATE);
    note.SetAnchor(Anchor(PZ_ANCHOR_3D_COORDINATE, PZPartItemKey(), PZVector(1.5f, 2, 3)));
    struct Case
    {
        const char* format;
        const char* text;
    };
    for (const Case& c : {Case{"%.2f", "1.50 2.00 3.00"}, Case{"%s", "1.5 2 3"}, Case{"%g%n", "1.5 2 3"},
                          Case{"%d", "1.5 2 3"}, Case{"%.1f%%", "1.5% 2.0% 3.0%"}})
    {
        views->SetNumberFormat(c.format);
        EXPECT_STREQ(~note.GetText(frame), c.text) << c.format;
    }
    views->SetNumberFormat("%e %e");
    EXPECT_STREQ(~PZAnnotation::FormatNumber(frame, 0.25), "0.25");
    delete instance;
}

TEST(Annotation, AngleClampsAndDefaults)
{
    PZAnnotationAngle angle;
    EXPECT_FALSE(angle.GetStyle().showInDegrees);
    EXPECT_FALSE(angle.GetStyle().forceDisplay);
    EXPECT_FLOAT_EQ(angle.GetStyle().arcPosition, 33.33f);
    EXPECT_EQ(angle.GetStyle().arcColor, PZColorByte(255, 0, 255));
    for (auto [set, stored] : {std::pair{0, 1}, std::pair{-4, 1}, std::pair{3, 3}, std::pair{9, 5}})
    {
        angle.SetLineWidth(set);
        EXPECT_EQ(angle.GetStyle().lineWidth, stored) << set;
        EXPECT_EQ(angle.GetStyle().arcLineWidth, stored) << set;
    }
    for (auto [set, stored] : {std::pair{-3.0f, 0.0f}, std::pair{250.0f, 100.0f}, std::pair{std::nanf(""), 0.0f},
                               std::pair{42.5f, 42.5f}})
    {
        angle.SetArcPosition(set);
        EXPECT_FLOAT_EQ(angle.GetStyle().arcPosition, stored) << set;
    }
    PZAnnotationDistance distance;
    EXPECT_TRUE(distance.GetStyle().showText);
    EXPECT_EQ(distance.GetStyle().startPointColor, PZColorByte(192, 192, 192));
}

class DrawnAnnotations : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_previous = PZSetDrawSeam(&m_seam);
        // A camera 10 units up the z axis looking down -z.
        const double modelView[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, -10, 1};
        context()->SetModelViewMatrix(modelView);
        m_seam.Clear();
    }
    void TearDown() override { PZSetDrawSeam(m_previous); }
    PZDrawContext* context() const { return m_view.GetDrawContext(); }

    PZRecordingDrawSeam m_seam;
    PZDrawSeam* m_previous = nullptr;
    PZView m_view{1};
};

TEST_F(DrawnAnnotations, ALineIsMagentaWhateverItsLabelSays)
{
    PZAnnotationLine line;
    PZLabelStyle style;
    style.SetColorRGBA(0, 0, 255, 0, 255);
    line.SetLabelStyle(style);
    line.SetLineText("span");
    line.SetStartAnchor(Anchor(PZ_ANCHOR_3D_COORDINATE, PZPartItemKey(), PZVector(0, 0, 0)));
    line.SetEndAnchor(Anchor(PZ_ANCHOR_3D_COORDINATE, PZPartItemKey(), PZVector(2, 0, 0)));
    line.Draw(context(), &m_view, nullptr);
    bool magenta = false;
    for (const auto& call : m_seam.GetCalls())
        if (call.type == PZRecordingDrawSeam::COLOR4F)
            magenta = call.d[0] == 1 && call.d[1] == 0 && call.d[2] == 1;
    EXPECT_TRUE(magenta);
    const PZLabelDrawer& labels = *context()->GetLabelDrawer();
    ASSERT_EQ(labels.GetNumLabels(), 1);
    EXPECT_STREQ(~labels.GetLabel(0).GetText(), "span");
    EXPECT_EQ(labels.GetLabel(0).GetPosition(), PZVector(1, 0, 0));
    EXPECT_FLOAT_EQ(labels.GetLabel(0).GetStyle().colors[0][1], 1.0f);
}

TEST_F(DrawnAnnotations, NotesAndDistancesQueueTheirLabels)
{
    PZLabelStyle style;
    style.font = 3;
    PZAnnotationNote note;
    note.SetNoteText("here");
    note.SetLabelStyle(style);
    note.SetAnchor(Anchor(PZ_ANCHOR_3D_COORDINATE, PZPartItemKey(), PZVector(1, 2, 3)));
    note.Draw(context(), &m_view, nullptr);
    PZAnnotationDistance distance;
    distance.SetPrefix("d=");
    distance.SetPostfix(" mm");
    distance.SetLabelStyle(style);
    distance.SetStartAnchor(Anchor(PZ_ANCHOR_3D_COORDINATE, PZPartItemKey(), PZVector(0, 0, 0)));
    distance.SetEndAnchor(Anchor(PZ_ANCHOR_3D_COORDINATE, PZPartItemKey(), PZVector(0, -2, 0)));
    distance.Draw(context(), &m_view, nullptr);
    const PZLabelDrawer& labels = *context()->GetLabelDrawer();
    ASSERT_EQ(labels.GetNumLabels(), 2);
    EXPECT_STREQ(~labels.GetLabel(0).GetText(), "here");
    EXPECT_EQ(labels.GetLabel(0).GetPosition(), PZVector(1, 2, 3));
    EXPECT_STREQ(~labels.GetLabel(1).GetText(), "d=2 <x: 0, y: 2, z: 0> mm");
    EXPECT_EQ(labels.GetLabel(1).GetStyle().font, 3);
}

TEST_F(DrawnAnnotations, PicksWithinTheSizeAtDepth)
{
    // At depth 10 the note's sphere has radius 0.09 and the segment's tube 0.1.
    PZAnnotationNote note;
    note.SetAnchor(Anchor(PZ_ANCHOR_3D_COORDINATE, PZPartItemKey(), PZVector(0, 0, 0)));
    PZAnnotationDistance distance;
    distance.SetStartAnchor(Anchor(PZ_ANCHOR_3D_COORDINATE, PZPartItemKey(), PZVector(-1, 0, 0)));
    distance.SetEndAnchor(Anchor(PZ_ANCHOR_3D_COORDINATE, PZPartItemKey(), PZVector(1, 0, 0)));
    struct Case
    {
        PZAnnotation* annotation;
        float y;
        bool hit;
    };
    const PZVector eye(0, 0, 10);
    for (const Case& c : {Case{&note, 0.05f, true}, Case{&note, 0.12f, false}, Case{&distance, 0.08f, true},
                          Case{&distance, 0.15f, false}})
    {
        PZRaySpecification ray;
        ray.rayPoint = PZVector(0, c.y, 10);
        ray.rayVect = PZVector(0, 0, -1);
        ray.view = &m_view;
        int item = 3;
        PZVector point;
        float depth = 0;
        EXPECT_EQ(c.annotation->Pick(eye, nullptr, ray, item, point, depth), c.hit) << c.annotation->GetTypeID() << c.y;
        EXPECT_EQ(item, -1);
        if (c.hit)
        {
            EXPECT_NEAR(depth, 10, 0.2f);
        }
        ray.view = nullptr;
        EXPECT_FALSE(c.annotation->Pick(eye, nullptr, ray, item, point, depth));
        EXPECT_FALSE(PZIsDefinedPoint(point));
        EXPECT_FLOAT_EQ(depth, 1e30f);
    }
}

} // namespace
