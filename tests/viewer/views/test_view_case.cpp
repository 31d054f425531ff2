// The viewer's case: the case overlay group, the corner image and overlay text it draws (with
// untrusted sizes and positions), pick labels of feature parts, the scalar legend's set-up and
// the plots' position marker.
#include "tests/viewer/application_support.h"

#include "tests/support/ScopedRecorder.h"
#include "tests/support/always_current_context.h"
#include "viewer/views/LVViewCase.h"
#include "viewer/views/LVViewManager.h"

#include "API/view/PZOAPIInstance.h"
#include "API/view/PZODisplayManager.h"
#include "API/algorithms/PZOCutPlane.h"
#include "API/display/PZODisplayCutPlane.h"
#include "API/algorithms/PZOIsoSurface.h"
#include "API/display/PZODisplayIsoSurface.h"
#include "API/data/PZODataImageManager.h"
#include "API/data/PZODataResults.h"
#include "API/data/PZOGeometryRecords.h"
#include "API/data/PZOIFSGeometry.h"
#include "API/display/PZOPart.h"
#include "API/display/PZOPartResults.h"
#include "API/data/PZODataManager.h"
#include "API/data/PZODataMetaData.h"
#include "API/data/PZODatabase.h"
#include "API/display/PZOFrame.h"
#include "API/display/PZOFrameGenerator.h"
#include "API/display/PZOFrameSetManager.h"
#include "API/display/PZOSelection.h"
#include "API/drawing/PZOColorLegend.h"
#include "API/drawing/PZOPlot.h"
#include "API/files/PZOAPIProperties.h"
#include "API/files/PZOProperties.h"
#include "API/render/PZOBitmapFont.h"
#include "API/render/PZOLabel.h"
#include "API/render/PZODrawContext.h"
#include "API/image/PZOImage.h"
#include "API/view/PZOView.h"

#include <GL/gl.h>

#include <cfloat>
#include <cmath>
#include <limits>

namespace
{
using Call = ScopedRecorder::Call;
using CallType = ScopedRecorder::CallType;

struct OverlayFields
{
    std::string name;
    int position;
    float scaleX, scaleY;
    std::string text;
    float x, y;
};

OverlayFields Fields(const LVViewCase& c)
{
    return {~c.cornerImageName(), c.cornerImagePosition(), c.cornerImageScaleX(), c.cornerImageScaleY(),
            ~c.overlayText(), c.overlayTextX(), c.overlayTextY()};
}

void FillAll(PZPropertyGroup& group, const char* name, int position, float scale, const char* text, float x, float y)
{
    group.SetString(50001, PZString(name));
    group.SetInt(50002, position);
    group.SetFloat(50003, scale);
    group.SetFloat(50004, scale);
    group.SetString(50005, PZString(text));
    group.SetFloat(50006, x);
    group.SetFloat(50007, y);
}
} // namespace

TEST(ViewCase, OverlayGroupsSetTheirFields)
{
    struct Row
    {
        const char* what;
        int classType;
        void (*fill)(PZPropertyGroup&);
        OverlayFields expected;
    };
    const Row rows[] = {
        {"all seven", 501, [](PZPropertyGroup& g) { FillAll(g, "logo", 3, 0.5f, "Hello", -1.0f, 0.25f); },
         {"logo", 3, 0.5f, 0.5f, "Hello", -1.0f, 0.25f}},
        {"only some", 501,
         [](PZPropertyGroup& g) {
             g.SetInt(50002, 2);
             g.SetString(50005, PZString("Only"));
             g.SetInt(49999, 7);   // unknown: ignored
         },
         {"base", 2, 2.0f, 2.0f, "Only", 0.5f, 0.5f}},
        {"repeated IDs: the later one holds", 501,
         [](PZPropertyGroup& g) {
             g.SetString(50001, PZString("first"), false);
             g.SetString(50001, PZString("second"), false);
             g.SetFloat(50003, 3.0f, false);
             g.SetFloat(50003, 4.0f, false);
         },
         {"second", 1, 4.0f, 2.0f, "base", 0.5f, 0.5f}},
        {"another class changes nothing", 502,
         [](PZPropertyGroup& g) { FillAll(g, "other", 0, 9.0f, "other", 0.0f, 0.0f); },
         {"base", 1, 2.0f, 2.0f, "base", 0.5f, 0.5f}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        auto* kase = new LVViewCase;
        kase->AddRef();
        EXPECT_EQ(Fields(*kase).position, 0);   // the fields start at zero
        PZPropertyGroup base(-1, 501);
        FillAll(base, "base", 1, 2.0f, "base", 0.5f, 0.5f);
        EXPECT_TRUE(kase->ApplyPropertyGroup(base));
        PZPropertyGroup group(-1, row.classType);
        row.fill(group);
        EXPECT_TRUE(kase->ApplyPropertyGroup(group));
        const OverlayFields got = Fields(*kase);
        EXPECT_EQ(got.name, row.expected.name);
        EXPECT_EQ(got.position, row.expected.position);
        EXPECT_EQ(got.scaleX, row.expected.scaleX);
        EXPECT_EQ(got.scaleY, row.expected.scaleY);
        EXPECT_EQ(got.text, row.expected.text);
        EXPECT_EQ(got.x, row.expected.x);
        EXPECT_EQ(got.y, row.expected.y);
        PZRefCountClass::Release(kase);
    }
}

// The overlay group reaches the case through the frame set's pass over all groups too.
TEST(ViewCase, TheOverlayGroupArrivesThroughAllGroups)
{
    auto* kase = new LVViewCase;
    kase->AddRef();
    PZPropertyGroupAPI all;
    PZPropertyGroup* group = all.AddCreateGroup(-1, 501);
    ASSERT_NE(group, nullptr);
    group->SetString(50005, PZString("From the file"));
    kase->ApplyAllPropertyGroups(all);
    EXPECT_STREQ(~kase->overlayText(), "From the file");
    PZRefCountClass::Release(kase);
}

TEST(ViewCase, CornerImageRectanglesAndUntrustedScales)
{
    constexpr float inf = std::numeric_limits<float>::infinity();
    const float nan = std::nanf("");
    struct Row
    {
        int position;
        float sx, sy;
        bool drawn;
        LVCornerRect rect;
    };
    const Row rows[] = {
        {0, 0.5f, 1.0f, true, {5, 555, 55, 595}},   {1, 0.5f, 1.0f, true, {5, 5, 55, 45}},
        {2, 0.5f, 1.0f, true, {745, 555, 795, 595}}, {3, 0.5f, 1.0f, true, {745, 5, 795, 45}},
        {3, 1.0f, 1.0f, true, {695, 5, 795, 45}},    {7, 1.0f, 1.0f, false, {}},
        {-1, 1.0f, 1.0f, false, {}},                 {0, nan, 1.0f, false, {}},
        {0, 1.0f, inf, false, {}},                   {0, -inf, 1.0f, false, {}},
        {0, 1e30f, 1.0f, false, {}},                 {0, -1.0f, 1.0f, false, {}},
        {0, 1.0f, 15.1f, false, {}},                 {0, 0.0f, 0.0f, true, {5, 595, 5, 595}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(testing::Message() << row.position << " " << row.sx << " " << row.sy);
        LVCornerRect rect{1, 1, 1, 1};
        EXPECT_EQ(LVViewCase::cornerImageRect(row.position, 100, 40, row.sx, row.sy, 800, 600, rect), row.drawn);
        EXPECT_EQ(rect, row.rect);
    }
}

TEST(ViewCase, OverlayTextPositions)
{
    float x = -5, y = -5;
    ASSERT_TRUE(LVViewCase::overlayTextPosition(0.0f, 0.0f, 800, 600, x, y));
    EXPECT_FLOAT_EQ(x, 400.0f);
    EXPECT_FLOAT_EQ(y, 300.0f);
    ASSERT_TRUE(LVViewCase::overlayTextPosition(-1.0f, -1.0f, 800, 600, x, y));
    EXPECT_FLOAT_EQ(x, 0.0f);
    EXPECT_FLOAT_EQ(y, 0.0f);
    for (float bad : {std::nanf(""), std::numeric_limits<float>::infinity(), 3e38f})
    {
        EXPECT_FALSE(LVViewCase::overlayTextPosition(bad, 0.0f, 800, 600, x, y)) << bad;
        EXPECT_FALSE(LVViewCase::overlayTextPosition(0.0f, -bad, 800, 600, x, y)) << bad;
    }
}

class ViewCaseInApplication : public ViewerApplicationTest
{
protected:
    void SetUp() override
    {
        app->setViewManagerFactory([](PZDisplayManager* display) { return new LVViewManager(display); });
        ASSERT_TRUE(app->initialize());
        kase = new LVViewCase;
        kase->SetID(1);
        ASSERT_GE(PZAPIGetFrameSetManager()->AddFrameSet(kase), 0);
        database = PZAPIGetDataManager()->AddCreateDatabase(PZString("db.pzf"), 5, 1);
        ASSERT_NE(database, nullptr);
        kase->GetFrameGenerator()->SetDatabaseID(5);
        context.SetRenderContext(&gl);
        context.SetViewportCache(0, 0, 800, 600);
    }
    void TearDown() override { context.SetRenderContext(nullptr); }

    // A 100 x 40 image named "logo" in the image manager.
    void AddLogo()
    {
        auto* image = new PZRGBImage;
        ASSERT_TRUE(image->Alloc(100, 40, true));
        image->SetName(PZString("logo"));
        ASSERT_GE(PZAPIGetImageManager()->AddImage(image), 0);
    }
    // The corners of the textured quads drawn, as (x0, y0, x1, y1).
    static std::vector<LVCornerRect> Quads(const ScopedRecorder& recorder)
    {
        std::vector<LVCornerRect> quads;
        const std::vector<Call>& calls = recorder.Calls();
        for (size_t i = 0; i < calls.size(); ++i)
            if (calls[i].type == CallType::BEGIN && calls[i].mode == GL_QUADS)
            {
                std::vector<const Call*> vertices;
                for (size_t j = i + 1; j < calls.size() && calls[j].type != CallType::END; ++j)
                    if (calls[j].type == CallType::VERTEX)
                        vertices.push_back(&calls[j]);
                if (vertices.size() == 4)
                    quads.push_back({int(vertices[0]->v[0]), int(vertices[0]->v[1]), int(vertices[2]->v[0]),
                                     int(vertices[2]->v[1])});
            }
        return quads;
    }

    LVViewCase* kase = nullptr;
    PZDatabase* database = nullptr;
    AlwaysCurrentContext gl;
    PZDrawContext context;
    PZView view{1};
};

TEST_F(ViewCaseInApplication, TheCornerImageIsOneQuadAtItsCorner)
{
    AddLogo();
    struct Row
    {
        const char* name;
        int position;
        float scaleX;
        std::vector<LVCornerRect> quads;
    };
    const Row rows[] = {
        {"logo", 2, 0.5f, {{745, 555, 795, 595}}},
        {"logo", 0, 1.0f, {{5, 555, 105, 595}}},
        {"logo", 7, 1.0f, {}},
        {"missing", 0, 1.0f, {}},
        {"", 0, 1.0f, {}},
        {"logo", 0, std::nanf(""), {}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(testing::Message() << row.name << " " << row.position);
        PZPropertyGroup group(-1, 501);
        group.SetString(50001, PZString(row.name));
        group.SetInt(50002, row.position);
        group.SetFloat(50003, row.scaleX);
        group.SetFloat(50004, 1.0f);
        kase->ApplyPropertyGroup(group);
        ScopedRecorder recorder;
        EXPECT_TRUE(kase->DrawAfterFrame(&context, &view, 0));
        EXPECT_EQ(Quads(recorder).size(), row.quads.size());
        if (!row.quads.empty() && Quads(recorder).size() == 1)
        {
            EXPECT_EQ(Quads(recorder)[0], row.quads[0]);
            EXPECT_EQ(recorder.Count(CallType::TEX_IMAGE_2D), 1);
        }
        EXPECT_EQ(context.Get2DNestingLevel(), 0);
    }
    // Below frame 0 nothing is drawn at all.
    ScopedRecorder recorder;
    EXPECT_TRUE(kase->DrawAfterFrame(&context, &view, -1));
    EXPECT_TRUE(recorder.Calls().empty());
}

TEST_F(ViewCaseInApplication, PickLabelsOnlyForIsoSurfacesAndCutPlanesOfTheFrame)
{
    struct Row
    {
        int partType;
        int frame;
        int labels;
    };
    const Row rows[] = {{0, 0, 0}, {1, 0, 1}, {2, 0, 1}, {3, 0, 0}, {2, 1, 0}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(testing::Message() << row.partType << " " << row.frame);
        PZSelectItem item;
        item.m_partType = PZubyte(row.partType);
        item.m_frame.index = row.frame;
        item.m_coordinate = PZVector(1.0f, 2.0f, 3.0f);
        // No feature parts exist: the values are undefined, the label has the coordinate only.
        float scalar = 0;
        PZVector vector;
        EXPECT_FALSE(kase->featureItemValues(item, scalar, vector));
        EXPECT_EQ(scalar, FLT_MAX);
        EXPECT_EQ(vector.x, FLT_MAX);
        EXPECT_STREQ(~kase->pickLabelText(item, PZString("%g")), "Coord.: 1, 2, 3");
    }
}

TEST_F(ViewCaseInApplication, ALabelsNumberFormatFromSettingsCannotTakeMoreArguments)
{
    PZSelectItem item;
    item.m_partType = 2;
    item.m_coordinate = PZVector(0.5f, 0.0f, -1.0f);
    EXPECT_STREQ(~kase->pickLabelText(item, PZString("%.2f")), "Coord.: 0.50, 0.00, -1.00");
    // A format that would read further arguments falls back to one value each.
    const std::string hostile = ~kase->pickLabelText(item, PZString("%s%s%n"));
    EXPECT_EQ(hostile.find("Coord.: "), 0u);
}

TEST_F(ViewCaseInApplication, TheScalarLegendGetsTenLevelsAndTheResultsName)
{
    auto* record = new PZDataResultInfo;
    record->m_iID = 12;
    record->m_sName = PZString("Stress");
    ASSERT_GE(database->GetMetaData()->m_apScalarInfo.Add(record), 0);
    struct Row
    {
        int type;
        const char* description;
        bool automatic;
        int resultID;
        int levels;
        const char* expected;
        bool automaticAfter;
    };
    const Row rows[] = {
        {0, "", true, 12, 10, "Stress", false},   {0, "Mine", true, 12, 10, "Mine", true},
        {0, "", false, 12, 10, "", false},        {0, " ", true, 99, 10, " ", true},
        {1, "", true, 12, 4, "", true},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(testing::Message() << row.type << " '" << row.description << "' " << row.resultID);
        PZColorLegend legend;
        legend.SetLegendType(row.type);
        legend.SetNumLevels(4, true);
        legend.SetDescription(PZString(row.description));
        legend.SetAutoDescription(row.automatic);
        legend.SetResultID(PZIntPair(row.resultID, 0));
        kase->InitColorLegend(&legend);
        EXPECT_EQ(legend.GetNumLevels(), row.levels);
        EXPECT_STREQ(~legend.GetDescription(), row.expected);
        EXPECT_EQ(legend.GetAutoDescription(), row.automaticAfter);
    }
}

TEST_F(ViewCaseInApplication, ThePlotMarkerFollowsTheFramesTime)
{
    PZPlotManager* plots = PZAPIGetPlotManager();
    ASSERT_NE(plots, nullptr);
    auto* plot = new PZPlot;
    ASSERT_GE(plots->AddPlot(plot), 0);
    struct State
    {
        int id;
        int refType;
        float value;
    };
    for (const State& s : {State{1, REF_TIME, 0.25f}, State{2, 1, 50.0f}, State{3, 2, 3.0f}})
    {
        auto* info = new PZDataStateInfo;
        info->m_iID = s.id;
        info->m_refType = s.refType;
        info->m_fRefValue = s.value;
        ASSERT_GE(database->GetMetaData()->m_apStateInfo.Add(info), 0);
    }
    ASSERT_TRUE(kase->SetNumFrames(4));
    const int stateIDs[] = {1, 2, 3, 8};   // time, frequency, load case, no record
    const float expected[] = {0.25f, FLT_MAX, FLT_MAX, FLT_MAX};
    for (int i = 0; i < 4; ++i)
    {
        auto* frame = new PZFrame;
        frame->SetStateID(stateIDs[i]);
        kase->SetFrame(i, frame);
    }
    for (int i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(i);
        plot->SetMarkerLine(-7.0f, 2.0f);
        ScopedRecorder recorder;
        EXPECT_TRUE(kase->DrawAfterFrame(&context, &view, i));
        EXPECT_EQ(plot->GetMarkerLineX(), expected[i]);
        EXPECT_EQ(plot->GetMarkerLineY(), 2.0f);
    }
}

TEST_F(ViewCaseInApplication, TheOverlayTextIsPlacedInTheViewportOrNotAtAll)
{
    view.GetViewSettings().GetDrawSettings().SetTextColor(10, 20, 30);
    struct Row
    {
        const char* text;
        float x, y;
        int drawn;   // raster positions set
        float px, py;
    };
    const float nan = std::nanf("");
    const Row rows[] = {
        {"Centre", 0.0f, 0.0f, 1, 400.0f, 300.0f}, {"Corner", -1.0f, -1.0f, 1, 0.0f, 0.0f},
        {"", 0.0f, 0.0f, 0, 0, 0},                 {"Bad", nan, 0.0f, 0, 0, 0},
        {"Bad", 0.0f, -std::numeric_limits<float>::infinity(), 0, 0, 0},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(testing::Message() << "'" << row.text << "' " << row.x << " " << row.y);
        PZPropertyGroup group(-1, 501);
        group.SetString(50005, PZString(row.text));
        group.SetFloat(50006, row.x);
        group.SetFloat(50007, row.y);
        kase->ApplyPropertyGroup(group);
        ScopedRecorder recorder;
        EXPECT_TRUE(kase->DrawAfterFrame(&context, &view, 0));
        const std::vector<Call> positions = recorder.Of(CallType::RASTER_POS);
        ASSERT_EQ(int(positions.size()), row.drawn);
        if (row.drawn)
        {
            EXPECT_FLOAT_EQ(positions[0].f[0], row.px);
            EXPECT_FLOAT_EQ(positions[0].f[1], row.py);
            EXPECT_EQ(context.GetFont(7)->GetSize(), 12);
            const Call* color = recorder.Last(CallType::COLOR);
            ASSERT_NE(color, nullptr);
            EXPECT_EQ(color->rgb[0], 10);
            EXPECT_EQ(color->rgb[2], 30);
        }
        EXPECT_EQ(context.Get2DNestingLevel(), 0);
    }
}

namespace
{
// A unit square in z = 0 whose corners carry the scalars 0, 10, 20, 30 and the vectors
// (scalar, 1, 0); without vectors when asked.
PZPart* SquarePart(int partType, bool withVectors)
{
    auto* part = new PZPart(partType);
    auto* nodes = new PZNodes;
    auto* scalars = new PZDataPartScalarResult;
    scalars->SetMapping(MAP_NODE);
    auto* vectors = new PZDataPartVectorResult;
    vectors->SetMapping(MAP_NODE);
    const PZVector corners[] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    int ids[4];
    for (int i = 0; i < 4; ++i)
    {
        ids[i] = nodes->AddNode(corners[i]);
        EXPECT_TRUE(scalars->AddResult(10.0f * i));
        EXPECT_TRUE(vectors->AddVector(PZVector(10.0f * i, 1, 0)));
    }
    auto* partIFS = new PZPartIFS;
    EXPECT_TRUE(partIFS->GetIFS()->Allocate(1, 4, false, 0, false, false, false));
    EXPECT_TRUE(partIFS->GetIFS()->AddPolygon(ids, 4, -1));
    EXPECT_TRUE(partIFS->GetIFS()->ComputeUniformNodeCount());
    auto* displayNodes = new PZDisplayNodes;
    displayNodes->SetNodes(nodes);
    part->SetDisplayNodes(displayNodes);
    part->SetPartIFS(partIFS);
    auto* scalar = new PZPartScalarResult;
    scalar->SetDataResult(scalars);
    part->SetScalarResult(scalar);
    if (withVectors)
    {
        auto* vector = new PZPartVectorResult;
        vector->SetDataResult(vectors);
        EXPECT_TRUE(part->AddVectorResult(vector));
    }
    else
        vectors->Release();
    return part;
}
} // namespace

TEST_F(ViewCaseInApplication, FeatureValuesAreInterpolatedAtThePickedPoint)
{
    ASSERT_TRUE(kase->SetNumFrames(1));
    auto* frame = new PZFrame;
    kase->SetFrame(0, frame);
    auto* plane = new PZDisplayCutPlane(frame);
    ASSERT_EQ(plane->AddPart(SquarePart(PZ_PART_CUT_PLANE, true)), 0);
    ASSERT_EQ(frame->GetDisplayedCutPlanes().Add(plane), 0);
    auto* iso = new PZDisplayIsoSurface;
    ASSERT_EQ(iso->AddPart(SquarePart(PZ_PART_ISO_SURFACE, false)), 0);
    ASSERT_EQ(frame->GetDisplayedIsoSurfaces().Add(iso), 0);

    struct Row
    {
        const char* what;
        int partType, feature, part, polygon;
        PZVector point;
        bool found;
        float scalar;
        float vectorX;   // FLT_MAX: undefined
    };
    const Row rows[] = {
        {"at a node", 2, 0, 0, 0, {1, 0, 0}, true, 10.0f, 10.0f},
        {"between the nodes: the mean", 2, 0, 0, 0, {0.5f, 0.5f, 0}, true, 15.0f, 15.0f},
        {"no vectors on the part", 1, 0, 0, 0, {1, 1, 0}, true, 20.0f, FLT_MAX},
        {"negative polygon", 2, 0, 0, -1, {1, 0, 0}, true, FLT_MAX, FLT_MAX},
        {"polygon beyond the face set", 2, 0, 0, 1, {1, 0, 0}, true, FLT_MAX, FLT_MAX},
        {"no such part", 2, 0, 1, 0, {1, 0, 0}, false, FLT_MAX, FLT_MAX},
        {"no such cut plane", 2, 3, 0, 0, {1, 0, 0}, false, FLT_MAX, FLT_MAX},
        {"an ordinary part", 0, 0, 0, 0, {1, 0, 0}, false, FLT_MAX, FLT_MAX},
        {"a cut surface", 3, 0, 0, 0, {1, 0, 0}, false, FLT_MAX, FLT_MAX},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        PZSelectItem item;
        item.m_partType = PZubyte(row.partType);
        item.m_partTypeItem.index = row.feature;
        item.m_part.index = row.part;
        item.m_frame.index = 0;
        item.m_polygon = row.polygon;
        item.m_coordinate = row.point;
        float scalar = 0;
        PZVector vector;
        EXPECT_EQ(kase->featureItemValues(item, scalar, vector), row.found);
        EXPECT_NEAR(scalar, row.scalar, row.scalar == FLT_MAX ? 0.0f : 1e-4f);
        EXPECT_NEAR(vector.x, row.vectorX, row.vectorX == FLT_MAX ? 0.0f : 1e-4f);
    }

    // The label's lines follow the values that are defined.
    PZSelectItem item;
    item.m_partType = 2;
    item.m_partTypeItem.index = 0;
    item.m_frame.index = 0;
    item.m_part.index = 0;
    item.m_polygon = 0;
    item.m_coordinate = PZVector(1, 0, 0);
    EXPECT_STREQ(~kase->pickLabelText(item, PZString("%g")), "Coord.: 1, 0, 0\nScalar: 10\nVector: 10, 1, 0");
    item.m_partType = 1;
    EXPECT_STREQ(~kase->pickLabelText(item, PZString("%g")), "Coord.: 1, 0, 0\nScalar: 10");

    // Drawn with frame 0: the labels of the feature picks of that frame join the label queue,
    // lifted towards the eye by the view's factor.
    PZSelectionManager* selection = kase->GetSelectionManager();
    const int partTypes[] = {0, 1, 2, 3, 2};
    const int frames[] = {0, 0, 0, 0, 1};
    for (int i = 0; i < 5; ++i)
    {
        auto* pick = new PZSelectItem(item);
        pick->m_partType = PZubyte(partTypes[i]);
        pick->m_frame.index = frames[i];
        ASSERT_TRUE(selection->AddItem(pick));
    }
    view.GetViewSettings().GetDrawSettings().SetVecAndLabelLiftFactor(0.0f);
    ScopedRecorder recorder;
    context.RemoveAllLabels();
    EXPECT_TRUE(kase->DrawAfterFrame(&context, &view, 0));
    const PZLabelDrawer* labels = context.GetLabelDrawer();
    ASSERT_EQ(labels->GetNumLabels(), 2);
    EXPECT_STREQ(~labels->GetLabel(0).GetText(), "Coord.: 1, 0, 0\nScalar: 10");
    EXPECT_STREQ(~labels->GetLabel(1).GetText(), "Coord.: 1, 0, 0\nScalar: 10\nVector: 10, 1, 0");
    EXPECT_EQ(labels->GetLabel(1).GetPosition(), PZVector(1, 0, 0));
}
