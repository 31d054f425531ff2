// The frame draw: grouping, culling and level choice, the order of the depth passes, mirror
// copies, aborts and the state balance, the sorted transparency order, and the frame pick.
#include "API/algorithms/PZODisplayParticleTrace.h"
#include "API/algorithms/PZOParticleTrace.h"
#include "API/data/PZODataFEMGeometry.h"
#include "API/data/PZODataFEMPart.h"
#include "API/data/PZODataImageManager.h"
#include "API/data/PZODataManager.h"
#include "API/data/PZODataMetaData.h"
#include "API/data/PZODataResults.h"
#include "API/data/PZODatabase.h"
#include "API/data/PZOGeometryRecords.h"
#include "API/display/PZOFrameGenerator.h"
#include "API/display/PZOFrameSetManager.h"
#include "API/display/PZOPartResults.h"
#include "API/drawing/PZOColorLegend.h"
#include "API/drawing/PZOColorLegendHandler.h"
#include "API/render/PZOLabel.h"
#include "API/drawing/PZOScalarSettings.h"
#include "API/view/PZOAPIInstance.h"
#include "API/view/PZODisplayManager.h"
#include "API/view/PZOAnimation.h"
#include "API/display/PZOFrame.h"
#include "API/display/PZOFrameSet.h"
#include "API/display/PZOFrameSetAttributes.h"
#include "API/data/PZOFrameSetPartAttributes.h"
#include "API/data/PZOIFSGeometry.h"
#include "API/display/PZOPart.h"
#include "API/display/PZOSortedTransparency.h"
#include "API/render/PZODrawContext.h"
#include "API/image/PZOImage.h"
#include "API/display/PZOMirrorHandler.h"
#include "API/display/PZOSelection.h"
#include "API/view/PZOView.h"
#include "API/view/PZOViewManager.h"
#include "API/render/PZOViewSettings.h"
#include "tests/drawing/gl_drawing_support.h"
#include "tests/display/part_in_frame_set.h"
#include "tests/support/ScopedRecorder.h"
#include "tests/support/display_nodes.h"
#include "tests/support/own_instance.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
using Calls = PZRecordingDrawSeam;
constexpr unsigned kDrawMarker = 1000;   // Begin mode a tagged part's full draw leaves

// A part whose full draw leaves one marker primitive (mode 1000 + its index) on the seam and
// its plain (depth-only) polygons are the real ones.
class TaggedPart : public PZPart
{
public:
    void Draw(PZDrawContext*, const PZViewSettings*, bool, bool drawSurfaces, int) override
    {
        PZGetDrawSeam()->Begin(kDrawMarker + GetAttributeIndex() + (drawSurfaces ? 0 : 100));
        PZGetDrawSeam()->End();
    }
};

// n square quads (side size) in a row along x from x0, at height z.
void GiveQuads(PZPart& part, int n, float x0, float z, float size = 1.0f)
{
    auto* nodes = new PZDisplayNodes;
    auto* set = new PZNodes;
    for (int i = 0; i <= n; ++i)
    {
        set->AddNode(PZVector(x0 + float(i) * size, 0.0f, z));
        set->AddNode(PZVector(x0 + float(i) * size, size, z));
    }
    nodes->SetNodes(set);
    EXPECT_TRUE(nodes->SetConstantNormals(PZVector(0, 0, 1), n));
    auto* partIFS = new PZPartIFS;
    PZIFS& ifs = *partIFS->GetIFS();
    EXPECT_TRUE(ifs.Allocate(n, 4 * n, false, 0, false, true, false));
    for (int i = 0; i < n; ++i)
    {
        const int quad[4] = {2 * i, 2 * i + 2, 2 * i + 3, 2 * i + 1};
        EXPECT_TRUE(ifs.AddPolygon(quad, 4, -1));
    }
    ifs.SetUniformNodeCount(4);
    part.SetPartIFS(partIFS);
    part.SetDisplayNodes(nodes);
    part.UpdateBoundingBoxes(true, true, true);
}

// A frame set with one frame of n parts; part i has i + 1 quads at height i unless told.
struct Scene
{
    PZFrameSet* frameSet = new PZFrameSet;
    PZDrawContext context;
    PZView view{1};
    std::vector<TaggedPart*> parts;

    explicit Scene(int n)
    {
        frameSet->AddRef();
        frameSet->SetNumFrames(1);
        frameSet->SetFrame(0, frameSet->CreateFrame());
        frame().SetNumParts(n);
        frameSet->SetNumPartAttributes(n);
        for (int i = 0; i < n; ++i)
        {
            auto* part = new TaggedPart;
            part->SetAttributeIndex(i);
            frame().SetPart(i, part);
            GiveQuads(*part, i + 1, 0.0f, float(i));
            parts.push_back(part);
        }
        context.SetViewportCache(0, 0, 100, 100);
    }
    ~Scene() { frameSet->Release(); }
    PZFrame& frame() { return *frameSet->GetFrame(0); }
    PZPartGeneralAttributes& general(int i) { return frameSet->GetPartAttributes(i)->m_general; }
    PZViewSettings& settings() { return view.GetViewSettings(); }
    void SetEye(const PZVector& eye)
    {
        double m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -eye.x, -eye.y, -eye.z, 1};
        context.SetModelViewMatrix(m);
    }
};

// The parts' full draws (index, or index + 100 for a draw without filled polygons), "[" and
// "]" around depth-only passes and "p" for each depth polygon, in drawing order.
std::string Events(const ScopedRecorder& rec)
{
    std::string out;
    for (const auto& call : rec.Calls())
    {
        if (call.type == Calls::BEGIN && call.mode >= kDrawMarker)
            out += std::to_string(call.mode - kDrawMarker) + " ";
        else if (call.type == Calls::BEGIN && call.mode == GL_POLYGON)
            out += "p";
        else if (call.type == Calls::COLOR_MASK)
            out += call.args[0] ? "] " : "[";
    }
    return out;
}

void ExpectBalanced(const ScopedRecorder& rec, const PZDrawContext& context)
{
    EXPECT_EQ(rec.Count(Calls::PUSH_MATRIX), rec.Count(Calls::POP_MATRIX));
    EXPECT_EQ(rec.Count(Calls::BEGIN), rec.Count(Calls::END));
    EXPECT_FALSE(context.IsFrontFaceClockwise());
    EXPECT_TRUE(context.IsDepthWriteEnabled() || rec.Count(Calls::DEPTH_MASK) == 0);
    EXPECT_EQ(context.GetModelTransformation(), nullptr);
}

bool g_abortAnswer = false;
int g_abortChecks = 0;
bool AbortCheck(const PZAbortCheckRecord*)
{
    ++g_abortChecks;
    return g_abortAnswer;
}
} // namespace

TEST(FrameDraw, GroupingByStyleTransparencyVisibilityAndLevel)
{
    Scene scene(8);
    scene.general(0).drawStyle = 4;
    scene.general(1).drawStyle = 5;
    scene.general(2).drawStyle = 6;
    scene.general(3).transparent = true;   // transparent surface: sorted
    scene.general(4).transparent = true;   // shrunken transparent surface: normal
    scene.general(4).shrunkenElements = true;
    scene.general(5).visible = false;
    scene.general(6).drawStyle = 1;
    PZFrameDrawLists lists;
    ASSERT_TRUE(lists.Reset(8));
    lists.levels[7] = -1;
    scene.frame().GroupPartsForDrawing(&scene.settings(), lists);
    const std::vector<int> normal(lists.normal.GetData(), lists.normal.GetData() + lists.normal.GetCount());
    EXPECT_EQ(normal, (std::vector<int>{-1, -1, -1, -1, 4, -1, 6, -1}));
    ASSERT_EQ(lists.hiddenLine.GetCount(), 1);
    EXPECT_EQ(lists.hiddenLine[0], 0);
    ASSERT_EQ(lists.hidden.GetCount(), 1);
    EXPECT_EQ(lists.hidden[0], 1);
    ASSERT_EQ(lists.none.GetCount(), 1);
    EXPECT_EQ(lists.none[0], 2);
    ASSERT_EQ(lists.transparent.GetCount(), 1);
    EXPECT_EQ(lists.transparent[0], 3);

    // A view override of 4 sends every visible FEM part to the hidden-line list.
    ASSERT_TRUE(scene.settings().GetViewPartAttributes().SetDrawStyle(4));
    ASSERT_TRUE(lists.Reset(8));
    scene.frame().GroupPartsForDrawing(&scene.settings(), lists);
    EXPECT_EQ(lists.hiddenLine.GetCount(), 7);
}

TEST(FrameDraw, DepthPassesBeforeTheirListsWithHiddenLineObscureOffOrAllFirstWhenOn)
{
    // Part 0 hidden (1 quad), 1 hidden lines (2 quads), 2 none (3 quads), 3 surface.
    struct Case
    {
        bool obscure;
        const char* events;
    };
    for (const Case& c : {Case{false, "[p] 3 [pp] 1 [ppp] 2 "}, Case{true, "[p] [pp] [ppp] 3 1 2 "}})
    {
        Scene scene(4);
        scene.general(0).drawStyle = 5;
        scene.general(1).drawStyle = 4;
        scene.general(2).drawStyle = 6;
        scene.settings().GetDrawSettings().SetHiddenLineObscure(c.obscure);
        ScopedRecorder rec;
        EXPECT_TRUE(scene.frame().Draw(&scene.context, &scene.view, nullptr, 0));
        EXPECT_EQ(Events(rec), c.events) << "obscure " << c.obscure;
        ExpectBalanced(rec, scene.context);
    }
}

TEST(FrameDraw, LevelOfDetailByEyeDistanceAgainstSwitchDistances)
{
    Scene scene(1);
    for (float distance : {10.0f, 50.0f})
    {
        auto* lod = new PZPartLOD;
        lod->SetPartIFS(scene.parts[0]->GetPartIFS());
        lod->SetSwitchDistance(distance);
        ASSERT_TRUE(scene.parts[0]->AddLODPart(lod));
    }
    // The part's box is [0,1] x [0,1] x [0,0]; the eye on the z axis above it.
    for (auto [eyeZ, level] : {std::pair{5.0f, 0}, std::pair{30.0f, 1}, std::pair{60.0f, 2}})
    {
        scene.SetEye(PZVector(0.5f, 0.5f, eyeZ));
        PZIntArray levels;
        ASSERT_TRUE(levels.AddGrow(0));
        EXPECT_TRUE(scene.frame().SelectLevelOfDetail(&scene.context, &scene.settings(), levels));
        EXPECT_EQ(levels[0], level) << "distance " << eyeZ;
    }
}

TEST(FrameDraw, DistanceCullingAndAZeroPixelMinimumThatNeverCulls)
{
    Scene scene(3);
    scene.frameSet->GetAttributes().m_minNumPixelsPartCull = 0;
    scene.settings().SetDistanceCulling(true);
    scene.SetEye(PZVector(0.5f, 0.5f, 20.0f));
    scene.general(0).maxVisibleDistance = 10.0f;   // part 0 at z 0: 20 away, too far
    scene.general(1).minVisibleDistance = 10.0f;   // part 1 at z 1: 19 away, far enough
    // Part 2 has neither distance: with a zero pixel minimum it is not even considered.
    PZIntArray levels;
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(levels.AddGrow(0));
    EXPECT_TRUE(scene.frame().CullPartsBySizeAndDistance(&scene.context, &scene.settings(), levels));
    EXPECT_EQ(levels[0], -1);
    EXPECT_EQ(levels[1], 0);
    EXPECT_EQ(levels[2], 0);
}

// A frame that counts its min/max label passes.
class CountingFrame : public PZFrame
{
public:
    int labelPasses = 0;
    void DrawMinMaxLabels(PZDrawContext*) override { ++labelPasses; }
};

TEST(FrameDraw, TwoMirrorPlanesDrawThePartsThreeTimesAndTheLabelsOnce)
{
    Scene scene(0);
    auto* frame = new CountingFrame;
    scene.frameSet->SetFrame(0, frame);
    frame->SetNumParts(1);
    auto* part = new TaggedPart;
    part->SetAttributeIndex(0);
    frame->SetPart(0, part);
    scene.frameSet->SetNumPartAttributes(1);
    GiveQuads(*part, 1, 0.0f, 0.0f);
    PZMirrorHandler& mirror = *scene.frameSet->GetMirrorHandler();
    ASSERT_TRUE(mirror.SetSinglePlane(PZPlane(1, 0, 0, 0)));
    mirror.SetReflectiveSymmetry(true);
    ASSERT_TRUE(mirror.SetNumPasses(2));
    ASSERT_EQ(mirror.GetNumCopies(), 3);
    ScopedRecorder rec;
    EXPECT_TRUE(scene.frame().Draw(&scene.context, &scene.view, nullptr, 0));
    EXPECT_EQ(Events(rec), "0 0 0 ");
    EXPECT_EQ(rec.Count(Calls::PUSH_MATRIX), 2);   // one per extra copy
    EXPECT_EQ(frame->labelPasses, 1);
    ExpectBalanced(rec, scene.context);
}

TEST(FrameDraw, AbortAfterThePrePassDrawsNoTransparentPolygonAndRestoresTheState)
{
    Scene scene(2);
    scene.general(0).transparent = true;
    scene.general(1).transparent = true;
    scene.view.GetViewSettings().GetRenderSettings().SetFastTransparency(false);
    PZViewManager manager(nullptr);
    manager.SetUserInputCheck(AbortCheck);
    // Without an owner chain the frame set has no view manager; call the sorted pass directly.
    PZAbortCheckRecord record(1);
    PZFrameDrawInfo info;
    info.viewManager = &manager;
    info.settings = &scene.settings();
    info.abortAllowed = true;
    info.abortCheck = &record;
    PZIntArray transparent;
    ASSERT_TRUE(transparent.AddGrow(0) && transparent.AddGrow(1));
    g_abortAnswer = true;
    {
        ScopedRecorder rec;
        EXPECT_FALSE(scene.frame().SortAndDrawSortedPolygons(&scene.context, info, transparent));
        EXPECT_EQ(Events(rec), "100 101 ");   // the pre-pass only
        EXPECT_EQ(rec.Count(Calls::DEPTH_MASK), 0);
    }
    g_abortAnswer = false;
    {
        ScopedRecorder rec;
        EXPECT_TRUE(scene.frame().SortAndDrawSortedPolygons(&scene.context, info, transparent));
        EXPECT_TRUE(scene.context.IsDepthWriteEnabled());
    }
}

TEST(SortedTransparency, OrderOfRunsAndTies)
{
    struct Case
    {
        const char* name;
        std::vector<float> distances;
        std::vector<int> parts;
        std::vector<int> order;   // ascending: drawn from the end
    };
    const Case cases[] = {
        {"one part", {3, 1, 2}, {0, 0, 0}, {1, 2, 0}},
        {"interleaved", {1, 3, 2, 4}, {0, 0, 1, 1}, {0, 2, 1, 3}},
        // Equal distances: the smaller part index first, so the larger one is drawn first.
        {"tie", {5, 5.000001f}, {1, 0}, {1, 0}},
        {"all ties", {1, 1, 1, 1, 1}, {2, 1, 2, 0, 1}, {3, 1, 4, 0, 2}},
        // Near-ties chain 0.000006 apart: the run is anchored at its first entry, so the third
        // entry starts a new run and stays after the second.
        {"anchored runs", {1.0f, 1.000006f, 1.000012f}, {2, 1, 0}, {1, 0, 2}},
    };
    for (const Case& c : cases)
    {
        std::vector<PZSortedPolygonEntry> table;
        for (size_t i = 0; i < c.parts.size(); ++i)
            table.push_back({c.parts[i], int(i)});
        PZIntArray order;
        ASSERT_TRUE(PZOrderPolygonsByDistance(c.distances.data(), table.data(), int(table.size()), order));
        EXPECT_EQ(std::vector<int>(order.GetData(), order.GetData() + order.GetCount()), c.order) << c.name;
    }
}

TEST(SortedTransparency, DistancesFromTheEyeOfThePartsPolygons)
{
    // Part 0 at z 0 and part 1 at z 1, seen from z 10: part 0 is farther and drawn first.
    Scene scene(2);
    GiveQuads(*scene.parts[0], 1, 0.0f, 0.0f);
    GiveQuads(*scene.parts[1], 1, 0.0f, 1.0f);
    scene.general(0).transparent = scene.general(1).transparent = true;
    scene.SetEye(PZVector(0.5f, 0.5f, 10.0f));
    PZIntArray transparent;
    ASSERT_TRUE(transparent.AddGrow(0) && transparent.AddGrow(1));
    std::vector<PZSortedPolygonEntry> table(2);
    PZIntArray order;
    ASSERT_TRUE(scene.frame().ComputeSortedPolyDrawOrder(&scene.context, transparent, 2, table.data(), order));
    ASSERT_EQ(order.GetCount(), 2);
    EXPECT_EQ(table[order[1]].part, 0);   // farthest (z 0) drawn first
    EXPECT_EQ(table[order[0]].part, 1);

    // A zero-size viewport sorts nothing.
    scene.context.SetViewportCache(0, 0, 0, 0);
    EXPECT_FALSE(scene.frame().ComputeSortedPolyDrawOrder(&scene.context, transparent, 2, table.data(), order));
}

TEST(FramePick, ModesChooseWhichPartsPickAndModeSevenPicksNothing)
{
    // Part 0 a surface at z 0, part 1 an outline at z 1; the ray comes down from z 10 at x 0.5.
    Scene scene(2);
    scene.general(1).drawStyle = 3;
    scene.frame().SetStateID(42);
    struct Case
    {
        int mode;
        bool hit;
    };
    for (const Case& c : {Case{0, true}, Case{1, true}, Case{2, true}, Case{3, true}, Case{4, true},
                          Case{5, true}, Case{6, false}, Case{7, false}})
    {
        PZRaySpecification ray;
        ray.rayPoint = PZVector(0.5f, 0.5f, 10.0f);
        ray.rayVect = PZVector(0.0f, 0.0f, -1.0f);
        ray.pickMode = c.mode;
        PZPickResult result;
        EXPECT_EQ(scene.frame().Pick(ray, result), c.hit) << "mode " << c.mode;
        if (c.hit)
        {
            ASSERT_GT(result.GetNumItems(), 0);
            EXPECT_EQ(result.GetItem(0)->m_frame.id, 42);
        }
    }
    // Mode 5 reaches the outline part only when no other part is hit.
    scene.general(0).visible = false;
    PZRaySpecification ray;
    ray.rayPoint = PZVector(0.5f, 0.5f, 10.0f);
    ray.rayVect = PZVector(0.0f, 0.0f, -1.0f);
    ray.pickMode = 5;
    PZPickResult result;
    EXPECT_TRUE(scene.frame().Pick(ray, result));
    ray.pickMode = 3;
    EXPECT_FALSE(scene.frame().Pick(ray, result));
}

namespace
{
std::vector<std::string> g_callbackLog;
bool g_callbackAnswer = true;
bool LogCallback(const PZFrameSetCallbackInfo* info, int value1, int)
{
    g_callbackLog.push_back((value1 == 1 ? "before " : "after ") + std::to_string(info->frameIndex) +
                            (info->abortAllowed ? " abort" : ""));
    return g_callbackAnswer;
}
} // namespace

TEST(FrameSetDraw, UpdateBeforeDrawWithoutAFrameStillRefreshesTheCachedBoxes)
{
    Scene scene(2);
    scene.frame().InvalidateBoundingBox();
    scene.frameSet->UpdateCachedBoundingBoxes(true);
    scene.frame().InvalidateBoundingBox();
    PZViewPosition none;   // frame index -1
    EXPECT_FALSE(scene.frameSet->UpdateCutPlanes(&none, false));
    scene.frameSet->UpdateBeforeDraw(&none);
    EXPECT_FALSE(scene.frameSet->IsCurrentBoxStale());
    PZBoundingBox box;
    ASSERT_TRUE(scene.frame().GetBoundingBox(box, 0, false, true, false));
    EXPECT_FLOAT_EQ(box.max.z, 1.0f);
}

TEST(FrameSetDraw, CallbacksStopTheDrawOnlyWhenAbortIsAllowed)
{
    Scene scene(1);
    scene.frameSet->SetBeforeFrameCallback(LogCallback, 1, 0);
    scene.frameSet->SetAfterFrameCallback(LogCallback, 2, 0);
    PZViewPosition position;
    position.frameSetIndex = position.frameIndex = 0;
    g_callbackAnswer = false;
    for (bool abortAllowed : {true, false})
    {
        g_callbackLog.clear();
        ScopedRecorder rec;
        EXPECT_EQ(scene.frameSet->Draw(&scene.context, &scene.view, &position, true, abortAllowed), !abortAllowed);
        EXPECT_EQ(Events(rec), abortAllowed ? "" : "0 ");
        const std::vector<std::string> expected =
            abortAllowed ? std::vector<std::string>{"before 0 abort"} : std::vector<std::string>{"before 0", "after 0"};
        EXPECT_EQ(g_callbackLog, expected);
        EXPECT_EQ(rec.Count(Calls::PUSH_MATRIX), rec.Count(Calls::POP_MATRIX));
    }
    g_callbackAnswer = true;
}

TEST(FrameSetDraw, HighlightMarkAndFrameCache)
{
    Scene scene(2);
    scene.frameSet->SetID(7);
    ASSERT_TRUE(scene.context.AddFrameSetDisplayLists(7));
    PZFrameSetDisplayLists& lists = *scene.context.FindFrameSetDisplayLists(7);
    PZViewPosition position;
    position.frameSetIndex = position.frameIndex = 0;
    ScopedRecorder rec;
    scene.parts[1]->SetHighlighted(true);
    EXPECT_TRUE(scene.frameSet->Draw(&scene.context, &scene.view, &position, true, false));
    EXPECT_TRUE(scene.context.IsHighlightMarked());
    EXPECT_TRUE(lists.IsFrameCacheEmpty());   // the view does not ask for the cache by default

    scene.parts[1]->SetHighlighted(false);
    scene.view.GetViewSettings().SetUseFrameCache(true);
    EXPECT_TRUE(scene.frameSet->Draw(&scene.context, &scene.view, &position, true, false));
    EXPECT_FALSE(scene.context.IsHighlightMarked());
    EXPECT_EQ(lists.m_cachedFrameIndex, 0);
    EXPECT_EQ(lists.m_cachedChangeCount, scene.frameSet->GetChangeCount());
    // No frame: the cache is not used and is emptied.
    PZViewPosition none;
    EXPECT_TRUE(scene.frameSet->Draw(&scene.context, &scene.view, &none, true, false));
    EXPECT_TRUE(lists.IsFrameCacheEmpty());
}

TEST(FrameSetDraw, AMaterialChangeRebuildsOnlyItsList)
{
    Scene scene(3);
    ScopedRecorder rec;
    ASSERT_TRUE(scene.frameSet->UpdateDisplayLists(&scene.context, false));
    EXPECT_EQ(rec.Count(Calls::NEW_LIST), 3);
    ++scene.frameSet->GetPartAttributes(1)->m_material.changeCount;
    ASSERT_TRUE(scene.frameSet->UpdateDisplayLists(&scene.context, false));
    ASSERT_EQ(rec.Count(Calls::NEW_LIST), 4);
    const unsigned list1 = scene.context.FindFrameSetDisplayLists(scene.frameSet->GetID())->m_materialLists.GetName(1);
    EXPECT_EQ(unsigned(rec.Last(Calls::NEW_LIST)->args[0]), list1);
    ASSERT_TRUE(scene.frameSet->UpdateDisplayLists(&scene.context, true));
    EXPECT_EQ(rec.Count(Calls::NEW_LIST), 7);
}

TEST(FrameSetDraw, PartsInAllFramesAndPickingOneFrame)
{
    Scene scene(2);
    scene.frameSet->SetNumFrames(2);
    scene.frameSet->SetFrame(1, scene.frame().Clone());
    PZOArray<PZPart*, PZPart*> parts;
    EXPECT_EQ(scene.frameSet->GetPartsInAllFrames(-1, -1, -1, parts), 4);
    EXPECT_EQ(scene.frameSet->GetPartsInAllFrames(1, -1, -1, parts), 2);
    EXPECT_EQ(scene.frameSet->GetPartsInAllFrames(2, -1, -1, parts), 0);

    PZRaySpecification ray;
    ray.rayPoint = PZVector(0.5f, 0.5f, 10.0f);
    ray.rayVect = PZVector(0.0f, 0.0f, -1.0f);
    ray.pickMode = 0;
    PZPickResult result;
    EXPECT_TRUE(scene.frameSet->PickFrame(ray, 1, result));
    EXPECT_EQ(result.GetItem(0)->m_frame.index, 1);
    EXPECT_FALSE(scene.frameSet->PickFrame(ray, 2, result));
    EXPECT_EQ(result.GetNumItems(), 0);
}

namespace
{
const PZIntPair kFringe(3, 0);

// A frame set of database 1 in a library instance of its own whose fringe result (3, 0) has the
// given value mapping in the metadata and min/max labels switched on.
class MinMaxLabels : public testing::Test
{
protected:
    void SetUp() override
    {
        instance = MakeOwnInstance();
        ASSERT_NE(instance, nullptr);
        auto* database = new PZDatabase;
        ASSERT_TRUE(AddDatabaseWithID(*instance, database, 1));
        info = new PZDataResultInfo;
        info->m_iID = kFringe.first;
        database->GetMetaData()->m_apScalarInfo.Add(info);
        frameSet = new PZFrameSet;
        frameSet->SetID(1);
        frameSet->GetFrameGenerator()->SetDatabaseID(1);
        frameSet->GetFrameGenerator()->SetFringeResultID(kFringe);
        instance->GetDisplayManager()->GetFrameSetManager()->AddFrameSet(frameSet);
        settings = new PZScalarSettings;
        settings->SetResultID(kFringe);
        settings->SetShowMinMax(true);
        ASSERT_TRUE(frameSet->AddScalarSettings(settings));
        frameSet->SetNumFrames(1);
        frameSet->SetFrame(0, frameSet->CreateFrame());
        context.SetViewportCache(0, 0, 100, 100);
    }
    void TearDown() override { delete instance; }

    // A part of n quads whose fringe data result holds the values under the mapping.
    PZPart* AddPart(int n, int mapping, const std::vector<float>& values)
    {
        PZPart* part = AddEmptyPart();
        GiveQuads(*part, n, float(2 * n * part->GetAttributeIndex()), 0.0f);
        GiveFringe(*part, mapping, values);
        return part;
    }

    // A part of one hexahedron (nodes 0..7 of the unit cube) whose faces are its polygons.
    PZPart* AddHexPart(int mapping, const std::vector<float>& values)
    {
        PZPart* part = AddEmptyPart();
        PZDataFEMPart* dataPart = NewOneHexDataPart();
        part->SetDataPart(dataPart);
        std::vector<PZVector> points;
        for (float z : {0.0f, 1.0f})
            for (PZVector p : {PZVector(0, 0, 0), PZVector(1, 0, 0), PZVector(1, 1, 0), PZVector(0, 1, 0)})
                points.push_back(PZVector(p.x, p.y, z));
        part->SetDisplayNodes(NewDisplayNodes(points));
        auto* ifs = new PZPartIFS;
        EXPECT_TRUE(dataPart->GetElements()->CreateIFS(ifs, nullptr, 0, 0, nullptr, false, false));
        part->SetPartIFS(ifs);
        GiveFringe(*part, mapping, values);
        return part;
    }

    // A new last part of the frame with an attribute record of its own.
    PZPart* AddEmptyPart()
    {
        PZFrame& frame = *frameSet->GetFrame(0);
        const int index = frame.GetNumParts();
        frame.SetNumParts(index + 1);
        frameSet->SetNumPartAttributes(index + 1);
        PZPart* part = frameSet->CreatePart();
        part->SetAttributeIndex(index);
        frame.SetPart(index, part);
        return part;
    }

    // The fringe result with a data result of the values under the mapping, which the metadata
    // gives too.
    void GiveFringe(PZPart& part, int mapping, const std::vector<float>& values)
    {
        info->m_resultMapping = mapping;
        auto* data = new PZDataPartScalarResult;
        data->SetMapping(mapping);
        for (float v : values)
            EXPECT_TRUE(data->AddResult(v));
        data->ComputeRanges();
        auto* result = new PZPartScalarResult;
        result->SetResultID(kFringe.first, kFringe.second);
        result->SetDataResult(data);
        part.SetScalarResult(result);
    }

    std::vector<std::string> Labels()
    {
        context.RemoveAllLabels();
        frameSet->GetFrame(0)->DrawMinMaxLabels(&context);
        std::vector<std::string> out;
        const PZLabelDrawer& drawer = *context.GetLabelDrawer();
        for (int i = 0; i < drawer.GetNumLabels(); ++i)
            out.push_back(~drawer.GetLabel(i).GetText());
        return out;
    }

    PZTrovikAPIInstance* instance = nullptr;
    PZDataResultInfo* info = nullptr;
    PZFrameSet* frameSet = nullptr;
    PZScalarSettings* settings = nullptr;
    PZDrawContext context;
};
using Texts = std::vector<std::string>;
} // namespace

TEST_F(MinMaxLabels, RelativeToleranceAndTheSwitches)
{
    // Per polygon: 1.000005 counts as the minimum 1, 1.00002 does not.
    AddPart(5, 6, {1.0f, 5.0f, 1.000005f, 1.00002f, 5.0f});
    EXPECT_EQ(Labels(), (Texts{"Min: 1", "Max: 5", "Min: 1.00001", "Max: 5"}));
    settings->SetShowMinMax(false);
    EXPECT_TRUE(Labels().empty());
    settings->SetShowMinMax(true);
    info->m_iID = 99;   // no metadata record for the result
    EXPECT_TRUE(Labels().empty());
}

TEST_F(MinMaxLabels, AConstantResultGivesThreeOfEachKindPerPart)
{
    // Per node: every polygon corner is a candidate; two parts get three of each.
    AddPart(2, 1, std::vector<float>(6, 2.0f));
    AddPart(2, 1, std::vector<float>(6, 2.0f));
    const Texts labels = Labels();
    EXPECT_EQ(std::count(labels.begin(), labels.end(), "Min: 2"), 6);
    EXPECT_EQ(std::count(labels.begin(), labels.end(), "Max: 2"), 6);
}

TEST_F(MinMaxLabels, IndicesOutsideTheValuesGiveNoCandidate)
{
    // Three polygons but two polygon values, and polygon-node values for one polygon only.
    AddPart(3, 6, {4.0f, 7.0f});
    EXPECT_EQ(Labels(), (Texts{"Min: 4", "Max: 7"}));
    frameSet->GetFrame(0)->SetNumParts(0);
    AddPart(3, 7, {4.0f, 5.0f, 6.0f, 7.0f});
    EXPECT_EQ(Labels(), (Texts{"Min: 4", "Max: 7"}));
}

TEST_F(MinMaxLabels, PolygonPassAgainstDataItemPass)
{
    AddPart(1, 1, {1.0f, 2.0f, 3.0f, 4.0f});
    AddPart(1, 1, {0.0f, 2.0f, 3.0f, 9.0f});
    frameSet->GetPartAttributes(1)->m_general.visible = false;
    // Polygons: the invisible part is skipped, but its values still widen the frame's range.
    EXPECT_TRUE(Labels().empty());
    settings->SetComputeMinMaxVisItems(true);
    EXPECT_EQ(Labels(), (Texts{"Min: 1", "Max: 4"}));
    // Data items: every part is labelled against the union of the stored ranges.
    settings->SetMinMaxLabelsOnPolygons(false);
    EXPECT_EQ(Labels(), (Texts{"Min: 0", "Max: 9"}));
}

TEST_F(MinMaxLabels, ElementFaceNodesOnPolygonsAndElementNodesAsDataItems)
{
    // Element face nodes: six faces of four nodes; one value is the minimum, one the maximum.
    std::vector<float> faceNodes(24, 5.0f);
    faceNodes[6] = 1.0f;
    faceNodes[21] = 9.0f;
    AddHexPart(5, faceNodes);
    Texts labels = Labels();
    std::sort(labels.begin(), labels.end());
    EXPECT_EQ(labels, (Texts{"Max: 9", "Min: 1"}));

    // Element nodes through the data items: each of the eight nodes once.
    frameSet->GetFrame(0)->SetNumParts(0);
    AddHexPart(3, {4.0f, 2.0f, 4.0f, 4.0f, 4.0f, 4.0f, 8.0f, 4.0f});
    settings->SetMinMaxLabelsOnPolygons(false);
    labels = Labels();
    std::sort(labels.begin(), labels.end());
    EXPECT_EQ(labels, (Texts{"Max: 8", "Min: 2"}));
}

TEST_F(MinMaxLabels, ATransformedPartIsLabelledThroughItsMatrixAndTheStateIsRestored)
{
    PZPart* part = AddPart(1, 6, {3.0f});
    const float shift[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 10, 0, 0, 1};
    ASSERT_TRUE(part->SetTransformationMatrix(shift));
    ScopedRecorder rec;
    EXPECT_EQ(Labels(), (Texts{"Min: 3", "Max: 3"}));
    EXPECT_EQ(rec.Count(Calls::PUSH_MATRIX), 1);
    EXPECT_EQ(rec.Count(Calls::POP_MATRIX), 1);
    EXPECT_EQ(context.GetModelTransformation(), nullptr);
}

TEST_F(MinMaxLabels, AnAbortInTheMirroredDrawLeavesTheMatricesAndClipPlanesBalanced)
{
    // Through the frame set's owner chain the frame reaches the view manager's abort check.
    AddPart(2, 6, {1.0f, 2.0f});
    PZMirrorHandler& mirror = *frameSet->GetMirrorHandler();
    ASSERT_TRUE(mirror.SetSinglePlane(PZPlane(1, 0, 0, 0)));
    mirror.SetReflectiveSymmetry(true);
    ASSERT_TRUE(mirror.SetNumPasses(2));
    instance->GetDisplayManager()->GetViewManager()->SetUserInputCheck(AbortCheck);
    PZView view(1);
    g_abortAnswer = true;
    for (int abortArgument : {1, 0})
    {
        g_abortChecks = 0;
        ScopedRecorder rec;
        EXPECT_EQ(frameSet->GetFrame(0)->Draw(&context, &view, nullptr, abortArgument), abortArgument == 0);
        EXPECT_EQ(g_abortChecks > 0, abortArgument != 0);
        ExpectBalanced(rec, context);
    }
    g_abortAnswer = false;
}

TEST(FrameSetDraw, ParticleTracesInTheirPassesAndFrames)
{
    // Trace 0 is a comet (drawn after the parts, in the current frame only); trace 1 is
    // transient (drawn before the parts, in every frame that has it displayed).
    Scene scene(0);
    PZFrameSet& frameSet = *scene.frameSet;
    frameSet.SetNumFrames(2);
    frameSet.SetFrame(1, frameSet.CreateFrame());
    PZParticleTraceManager& traces = *frameSet.GetParticleTraceManager();
    ASSERT_EQ(traces.Add(-1, false), 0);
    ASSERT_EQ(traces.Add(-1, false), 1);
    traces.GetAttributes(0)->drawStyle = 4;
    traces.GetSettings(1)->SetTransient(true);
    for (int t = 0; t < 2; ++t)
    {
        traces.GetAttributes(t)->fringes = false;
        traces.GetAttributes(t)->vectors = false;
        traces.GetAttributes(t)->showStartPosition = false;
    }
    for (int f = 0; f < 2; ++f)
        for (int t = 0; t < 2; ++t)
        {
            auto* trace = new PZDisplayParticleTrace;
            ASSERT_TRUE(trace->Configure(true, false, false, false, 3));
            for (int i = 0; i < 3; ++i)
            {
                ASSERT_EQ(trace->AddPoint(PZVector(float(i), float(f), float(t))), i);
                trace->SetPointTime(i, float(i));
            }
            frameSet.GetFrame(f)->GetDisplayedParticleTraces().Add(trace);
        }
    PZViewPosition position;
    position.frameSetIndex = 0;
    position.frameIndex = 0;
    position.particleTime = 10.0f;
    PZFrameDrawInfo info;
    info.position = &position;
    const auto draws = [&](int pass) {
        ScopedRecorder rec;
        EXPECT_TRUE(frameSet.DrawParticleTraces(&scene.context, info, pass));
        return std::make_pair(rec.Count(Calls::BEGIN), rec.Count(Calls::END));
    };
    const auto before = draws(0);
    const auto after = draws(1);
    const auto all = draws(2);
    EXPECT_EQ(before.first, before.second);
    EXPECT_GT(before.first, 0);
    EXPECT_GT(after.first, 0);
    // Every pass but 0 and 1 draws both kinds: the transient trace twice, the comet once.
    EXPECT_EQ(all.first, before.first + after.first);
    // The transient trace is drawn in both frames whichever is current.
    position.frameIndex = 1;
    EXPECT_EQ(draws(0).first, before.first);
    EXPECT_EQ(draws(1).first, after.first);   // the comet of frame 1 now
    position.frameIndex = -1;
    EXPECT_EQ(draws(1).first, 0);
}

// --- frame set draw: legend and image textures, the frame cache, legends that find no place ---
namespace
{
// A scalar legend of the frame set's fringe result (3, 0), built and placed automatically.
PZColorLegend* AddFringeLegend(PZFrameSet& frameSet)
{
    frameSet.GetFrameGenerator()->SetFringeResultID(PZIntPair(3, 0));
    auto* legend = new PZColorLegend;
    legend->SetLegendType(0);
    legend->SetResultID(PZIntPair(3, 0));
    legend->SetRange(PZFloatRange(0, 10), true);
    EXPECT_TRUE(legend->Update());
    EXPECT_GE(frameSet.GetColorLegendHandler()->AddLegend(legend), 0);
    return legend;
}
} // namespace

TEST(FrameSetDraw, LegendAndImageTexturesUploadPackedAndOnlyWhenChanged)
{
    PZTrovikAPIInstance* instance = MakeOwnInstance();
    ASSERT_NE(instance, nullptr);
    Scene scene(1);
    scene.frameSet->SetID(4);
    instance->GetDisplayManager()->GetFrameSetManager()->AddFrameSet(scene.frameSet);
    AddFringeLegend(*scene.frameSet);
    // An RGB image of odd width: its rows are not 4-byte aligned.
    auto* image = new PZRGBImage;
    image->SetID(1);
    image->SetName(PZString("logo"));
    ASSERT_TRUE(image->Alloc(3, 2, true));
    ASSERT_GE(instance->GetDataManager()->GetImageManager()->AddImage(image), 0);

    ScopedRecorder rec;
    ASSERT_TRUE(scene.frameSet->UpdateDisplayLists(&scene.context, false));
    PZFrameSetDisplayLists& record = *scene.context.FindFrameSetDisplayLists(4);
    EXPECT_EQ(record.m_legendTextures.GetNumLists(), 1);
    EXPECT_EQ(record.m_imageTextures.GetNumLists(), 1);
    EXPECT_EQ(rec.Count(Calls::TEX_IMAGE_2D), 2);
    // Every upload runs with alignment 1, and the alignment is set back afterwards.
    std::vector<int> alignments;
    for (const auto& call : rec.Calls())
        if (call.type == Calls::PIXEL_STORE && call.args[0] == GL_UNPACK_ALIGNMENT)
            alignments.push_back(call.args[1]);
    EXPECT_EQ(alignments, (std::vector<int>{1, 4, 1, 4}));

    // Nothing changed: nothing uploaded. The image changes: only it is uploaded again.
    ASSERT_TRUE(scene.frameSet->UpdateDisplayLists(&scene.context, false));
    EXPECT_EQ(rec.Count(Calls::TEX_IMAGE_2D), 2);
    image->Touch();
    ASSERT_TRUE(scene.frameSet->UpdateDisplayLists(&scene.context, false));
    EXPECT_EQ(rec.Count(Calls::TEX_IMAGE_2D), 3);
    // A new image: the manager's count moved, so every image is made again.
    auto* second = new PZRGBImage;
    second->SetID(2);
    second->SetName(PZString("second"));
    ASSERT_TRUE(second->Alloc(1, 1, true));
    ASSERT_GE(instance->GetDataManager()->GetImageManager()->AddImage(second), 0);
    ASSERT_TRUE(scene.frameSet->UpdateDisplayLists(&scene.context, false));
    EXPECT_EQ(rec.Count(Calls::TEX_IMAGE_2D), 5);
    EXPECT_EQ(record.m_imageTextures.GetNumLists(), 2);
    scene.context.RemoveAllFrameSetDisplayLists(true);
    delete instance;
}

TEST(FrameSetDraw, AnUnusedFrameCacheIsReleased)
{
    Scene scene(2);
    scene.frameSet->SetID(7);
    ScopedRecorder rec;
    ASSERT_TRUE(scene.frameSet->PrepareFrameSetDisplayLists(&scene.context));
    PZFrameSetDisplayLists& lists = *scene.context.FindFrameSetDisplayLists(7);
    ASSERT_TRUE(lists.m_compiledLists.GenerateAll());
    scene.view.GetViewSettings().SetUseFrameCache(true);
    PZViewPosition position;
    position.frameSetIndex = position.frameIndex = 0;
    EXPECT_TRUE(scene.frameSet->Draw(&scene.context, &scene.view, &position, true, false));
    EXPECT_FALSE(lists.IsFrameCacheEmpty());
    EXPECT_EQ(rec.Count(Calls::DELETE_LISTS), 0);

    // The view no longer wants the cache: its lists go, and it reads as empty.
    scene.view.GetViewSettings().SetUseFrameCache(false);
    EXPECT_TRUE(scene.frameSet->Draw(&scene.context, &scene.view, &position, true, false));
    EXPECT_TRUE(lists.IsFrameCacheEmpty());
    EXPECT_EQ(rec.Count(Calls::DELETE_LISTS), 2);
    EXPECT_TRUE(lists.m_compiledLists.IsEmpty());
}

TEST(FrameSetDraw, ALegendWithoutRoomIsNotDrawn)
{
    Scene scene(1);
    AddFringeLegend(*scene.frameSet);
    scene.frameSet->GetPartAttributes(0)->m_fringe.drawFringeColors = true;   // the fringe legend is wanted
    PZViewPosition position;
    position.frameSetIndex = position.frameIndex = 0;
    auto callsOfDraw = [&](int height, bool noLegends) {
        scene.view.SetViewport(0, 0, 300, height);
        ScopedRecorder rec;
        EXPECT_TRUE(scene.frameSet->Draw(&scene.context, &scene.view, &position, noLegends, false));
        return rec.Calls().size();
    };
    ASSERT_TRUE(scene.view.GetViewSettings().GetShowLegend());
    // Tall: the legend adds its drawing. 60 pixels leave it no 20: nothing is added.
    EXPECT_GT(callsOfDraw(600, false), callsOfDraw(600, true));
    EXPECT_EQ(callsOfDraw(60, false), callsOfDraw(60, true));
}

namespace
{
class FrameSetPicture : public drawing_support::OffscreenDrawing
{
protected:
    FrameSetPicture() : OffscreenDrawing(200, 200) {}
    std::vector<int> Pixel(int x, int y)
    {
        unsigned char rgb[3] = {};
        glReadPixels(x, y, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, rgb);
        return {rgb[0], rgb[1], rgb[2]};
    }
    static std::vector<int> Color(const PZColorByte& c) { return {c.red, c.green, c.blue}; }
};
} // namespace

// The frame set draws its frame with fringes and the fringe legend at its place, in a real
// OpenGL picture.
TEST_F(FrameSetPicture, FringesAndTheirLegendAppear)
{
    PixelProjection();
    PZFrameSet* frameSet = new PZFrameSet;
    frameSet->AddRef();
    frameSet->SetNumFrames(1);
    frameSet->SetFrame(0, frameSet->CreateFrame());
    frameSet->GetFrame(0)->SetNumParts(1);
    ASSERT_TRUE(frameSet->SetNumPartAttributes(1));
    PZPart* part = frameSet->CreatePart();
    part->SetAttributeIndex(0);
    frameSet->GetFrame(0)->SetPart(0, part);
    GiveQuads(*part, 2, 100.0f, 0.0f, 40.0f);   // x 100..180, y 0..40
    PZFrameSetPartAttributes& record = *frameSet->GetPartAttributes(0);
    record.m_general.lighting = false;
    record.m_fringe.drawFringeColors = true;

    PZColorLegend* legend = AddFringeLegend(*frameSet);
    legend->SetLegendMode(0);
    legend->SetNumLevels(10, true);
    legend->SetTexturedFringes(false);
    ASSERT_TRUE(legend->Update());
    auto* data = new PZDataPartScalarResult;
    data->SetMapping(6);
    for (float v : {1.5f, 8.5f})
        ASSERT_TRUE(data->AddResult(v));
    data->ComputeRanges();
    auto* result = new PZPartScalarResult;
    result->SetResultID(3, 0);
    result->SetDataResult(data);
    part->SetScalarResult(result);
    part->UpdateFringeColors(true);

    PZView view(1);
    view.SetViewport(0, 0, 200, 200);
    PZViewPosition position;
    position.frameSetIndex = position.frameIndex = 0;
    ASSERT_TRUE(frameSet->UpdateDisplayLists(m_draw.get(), false));
    ASSERT_TRUE(m_draw->SelectFrameSetDisplayLists(frameSet->GetID()));
    EXPECT_TRUE(frameSet->Draw(m_draw.get(), &view, &position, false, false));

    PZColorByte low, high;
    legend->GetColorOfIndex(legend->GetColorIndex(1.5f), &low);
    legend->GetColorOfIndex(legend->GetColorIndex(8.5f), &high);
    EXPECT_EQ(Pixel(120, 20), Color(low));
    EXPECT_EQ(Pixel(160, 20), Color(high));
    EXPECT_EQ(Pixel(190, 190), (std::vector<int>{0, 0, 0}));

    // The legend's bar, at the place the frame set gives it: the lowest level at its bottom.
    float place[2], size[2];
    ASSERT_TRUE(frameSet->GetLegendPlacement(m_draw.get(), 0, 1, &view, place, size, nullptr));
    PZColorByte first;
    legend->GetColorOfIndex(legend->GetColorIndex(0.5f), &first);
    EXPECT_EQ(Pixel(int(place[0] + size[0] / 2), int(place[1] + 3)), Color(first));

    m_draw->RemoveAllFrameSetDisplayLists(true);
    frameSet->Release();
}
