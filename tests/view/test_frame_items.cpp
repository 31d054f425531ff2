// A frame's cut planes, iso surfaces and cut surfaces: the update pass, the per-part builders (visibility,
// transformations, result mappings, carpet plot) and the pre-computed route through a fake
// data interface. The frame shows two blocks of two unit hexahedra: part 10 at the origin,
// part 20 moved by (0, 5, 0).
#include "API/algorithms/PZOCutPlane.h"
#include "API/display/PZODisplayCutPlane.h"
#include "API/algorithms/PZOCutSurface.h"
#include "API/algorithms/PZOIsoSurface.h"
#include "API/display/PZODisplayIsoSurface.h"
#include "API/data/PZODataMetaData.h"
#include "API/display/PZOFrame.h"
#include "API/display/PZOPartResults.h"
#include "API/drawing/PZOVectorSettings.h"
#include "tests/support/stub_reader.h"
#include "tests/display/two_blocks.h"

#include "API/drawing/PZOScalarSettings.h"
#include "API/display/PZOSelection.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
const PZIntPair kNodeScalar(5, -1), kElementScalar(7, -1), kFaceScalar(8, -1), kElementNodeScalar(9, -1),
    kVector(6, -1);

// Hands out pre-computed items only while told to; an empty handed-out item is told apart from a
// computed one by having no parts.
class FakeInterface : public StubReader
{
public:
    bool GetCutPlane(PZFrame*, const PZCutPlaneSettings&, int, int, PZDisplayCutPlane&, PZProgress*) override
    {
        return answer;
    }
    bool GetIsoSurface(PZFrame*, const PZIsoSurfaceSettings&, int, int, PZDisplayIsoSurface&, PZProgress*) override
    {
        return answer;
    }
    bool answer = true;
};

template <class Result, class PartResult>
void AddToBothParts(Result* result, int mapping, int count, float value)
{
    for (int p : {0, 1})
    {
        auto* values = new PartResult;
        values->SetMapping(mapping);
        for (int i = 0; i < count; ++i)
            values->AddResult(value + float(i));
        result->SetPartResult(p, values);
    }
}

class FrameItems : public TwoBlocksTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(SetUpBlocks(PZVector(0, 5, 0)));
        state = MakeState();
        frameSet->SetNumFrames(1);
        frameSet->SetFrame(0, frameSet->CreateFrame());
        frame = frameSet->GetFrame(0);
        frame->SetStateID(1);
        frame->SetDataState(state);
        frame->SetNumParts(2);
        for (int i : {0, 1})
            frame->SetPart(i, MakeDisplayPart(i));
    }
    void TearDown() override
    {
        TwoBlocksTest::TearDown();
        if (state)
            state->Release();
    }
    PZDataState* MakeState()
    {
        auto* model = NewFEMModel(geometry);
        auto addScalar = [&](const PZIntPair& id, int mapping, int count)
        {
            auto* scalar = new PZDataScalarResult;
            scalar->SetKey(id.first, id.second);
            AddToBothParts<PZDataScalarResult, PZDataPartScalarResult>(scalar, mapping, count, 1.0f);
            model->AddScalarResult(scalar);
        };
        addScalar(kNodeScalar, 1, 12);
        addScalar(kElementScalar, 2, 2);
        addScalar(kFaceScalar, 4, 12);
        addScalar(kElementNodeScalar, 3, 16);
        auto* vector = new PZDataVectorResult;
        vector->SetKey(kVector.first, kVector.second);
        for (int p : {0, 1})
        {
            auto* vectors = new PZDataPartVectorResult;
            vectors->SetMapping(1);
            for (int n = 0; n < 12; ++n)
                vectors->AddVector(PZVector(1, 2, 3));
            vector->SetPartResult(p, vectors);
        }
        model->AddVectorResult(vector);
        return NewHeldState(1, model);
    }
    PZPart* MakeDisplayPart(int index)
    {
        PZPart* part = MakeBlockPart(index, {0, 1, 4, 3});
        PZDisplayPartKey key;
        key.geometryID = 1;
        key.partID = geometry->GetPart(index)->GetID();
        key.stateID = 1;
        key.femModelID = 0;
        part->SetPartKey(key);
        return part;
    }
    PZCutPlaneManager& planes() { return *frameSet->GetCutPlaneManager(); }
    PZIsoSurfaceManager& isos() { return *frameSet->GetIsoSurfaceManager(); }
    // A plane added to the manager; its settings record.
    PZCutPlaneSettings& AddPlane(const PZVector& position, const PZVector& normal)
    {
        const int index = planes().Add(-1, false);
        planes().SetPosition(index, position);
        planes().SetNormal(index, normal);
        return *planes().GetCutPlane(index);
    }
    // Node values (1 + node index) beside the result's own values, in both parts.
    void GiveNodeAverages(const PZIntPair& id)
    {
        for (int p : {0, 1})
        {
            PZDataPartScalarResult* result = state->GetPartScalarResult(PZPartKey(1, 0, 1, p ? 20 : 10), id);
            ASSERT_NE(result, nullptr);
            result->SetNumNodeAverageResults(12, false);
            for (int n = 0; n < 12; ++n)
                result->SetNodeAverageResult(n, 1.0f + float(n));
        }
    }
    bool UpdatePlanes() { return frame->UpdateCutPlanes(planes(), false, nullptr); }
    // Every node of every part of cut plane 0.
    std::vector<PZVector> PlaneNodes(int item = 0)
    {
        std::vector<PZVector> out;
        const PZDisplayCutPlane* plane = frame->GetCutPlane(item);
        for (int p = 0; p < plane->GetNumParts(); ++p)
        {
            const PZVectorArray& points = PZGetNodes(plane->GetPart(p)->GetDisplayNodes())->GetCoordinates();
            out.insert(out.end(), points.GetData(), points.GetData() + points.GetCount());
        }
        return out;
    }

    PZDataState* state = nullptr;
    PZFrame* frame = nullptr;
};

PZMatrix4 Translation(const PZVector& t)
{
    PZMatrix4 m;
    m.SetIdentity();
    PZMatrix4 moved = m;
    moved.m[12] = t.x, moved.m[13] = t.y, moved.m[14] = t.z;
    return moved;
}
} // namespace

TEST_F(FrameItems, PlanesAreComputedOnceAndRecomputedOnlyWhenTheirSettingsChange)
{
    AddPlane(PZVector(0.5f, 0, 0), PZVector(1, 0, 0));
    PZCutPlaneSettings& second = AddPlane(PZVector(1.5f, 0, 0), PZVector(1, 0, 0));

    EXPECT_TRUE(UpdatePlanes());
    ASSERT_EQ(frame->GetNumCutPlanes(), 2);
    for (int i : {0, 1})
    {
        EXPECT_EQ(frame->GetCutPlane(i)->GetID(), planes().GetCutPlaneID(i));
        ASSERT_EQ(frame->GetCutPlane(i)->GetNumParts(), 2) << "both blocks are cut";
        EXPECT_EQ(frame->GetCutPlane(i)->GetPart(0)->GetPartType(), PZ_PART_CUT_PLANE);
        EXPECT_EQ(frame->GetCutPlane(i)->GetPart(0)->GetAttributeIndex(), i);
        EXPECT_EQ(frame->GetCutPlane(i)->GetPart(0)->GetFrame(), frame);
    }
    EXPECT_EQ(handler->CountStarting("Cut plane (1) computed. Time: "), 1);
    EXPECT_EQ(handler->CountStarting("Cut plane (2) computed. Time: "), 1);

    EXPECT_FALSE(UpdatePlanes()) << "nothing changed";
    second.SetPosition(PZVector(1.25f, 0, 0));
    EXPECT_TRUE(UpdatePlanes());
    EXPECT_EQ(handler->CountStarting("Cut plane (1) computed."), 1);
    EXPECT_EQ(handler->CountStarting("Cut plane (2) computed."), 2);
    for (const PZVector& p : PlaneNodes(1))
        EXPECT_FLOAT_EQ(p.x, 1.25f);

    EXPECT_EQ(frame->FindCutPlaneIndex(planes().GetCutPlaneID(1)), 1);
    EXPECT_EQ(frame->FindCutPlaneIndex(99), -1);
    planes().Remove(0);
    EXPECT_TRUE(frame->UpdateCutPlanes(planes(), true, nullptr));
    EXPECT_EQ(frame->GetNumCutPlanes(), 1);
    EXPECT_EQ(frame->GetCutPlane(0)->GetID(), second.GetID());
    frame->RemoveAllCutPlanes();
    EXPECT_EQ(frame->GetNumCutPlanes(), 0);

    // The frame set's pass drives every frame the same way.
    EXPECT_TRUE(frameSet->UpdateCutPlanes(nullptr, false));
    EXPECT_EQ(frame->GetNumCutPlanes(), 1);
    EXPECT_FALSE(frameSet->UpdateCutPlanes(nullptr, false));
}

TEST_F(FrameItems, PickedPlaneItemsCarryTheItemAndItsVersion)
{
    AddPlane(PZVector(0.5f, 0, 0), PZVector(1, 0, 0));
    PZCutPlaneSettings& second = AddPlane(PZVector(1.5f, 0, 0), PZVector(1, 0, 0));
    second.SetPosition(PZVector(1.25f, 0, 0));   // a version above the first plane's
    ASSERT_TRUE(UpdatePlanes());
    // From the far side of the first block, the second plane is the nearer one.
    PZRaySpecification ray;
    ray.rayPoint = PZVector(5.0f, 0.5f, 0.5f);
    ray.rayVect = PZVector(-1.0f, 0.0f, 0.0f);
    PZPickResult result;
    ASSERT_TRUE(frame->PickVisualizationItems(ray, result));
    ASSERT_GT(result.GetNumItems(), 0);
    for (int i = 0; i < result.GetNumItems(); ++i)
    {
        EXPECT_EQ(result.GetItem(i)->m_partTypeItem, PZIndexID(1, second.GetID()));
        EXPECT_EQ(result.GetItem(i)->m_partItemVersion, frame->GetCutPlane(1)->GetSettings().GetModificationCount());
    }
    EXPECT_GT(frame->GetCutPlane(1)->GetSettings().GetModificationCount(), 0);
}

TEST_F(FrameItems, VisiblePartsOnlySkipsHiddenPartsForPlanesAndIsoSurfaces)
{
    frameSet->GetPartAttributes(1)->m_general.visible = false;
    PZCutPlaneSettings& plane = AddPlane(PZVector(0.5f, 0, 0), PZVector(1, 0, 0));
    const int iso = isos().Add(-1, false);
    PZIsoSurfaceSettings& surface = *isos().GetIsoSurface(iso);
    surface.SetIsoScalarResultID(kNodeScalar);
    surface.SetIsoValue(1.5f);
    for (const bool only : {false, true})
    {
        plane.SetVisiblePartsOnly(only);
        surface.SetVisiblePartsOnly(only);
        frame->UpdateCutPlanes(planes(), false, nullptr);
        frame->UpdateIsoSurfaces(isos(), false, nullptr);
        EXPECT_EQ(frame->GetCutPlane(0)->GetNumParts(), only ? 1 : 2) << only;
        EXPECT_EQ(frame->GetIsoSurface(0)->GetNumParts(), only ? 1 : 2) << only;
    }
    EXPECT_EQ(handler->CountStarting("Iso surface (1) computed. Time: "), 2);
}

TEST_F(FrameItems, TransformedPartsCutInTheirOwnSpaceAndAttachedPlanesFollowThem)
{
    // Part 0 has no transformation: the attached plane stays where it is.
    PZCutPlaneSettings& plane = AddPlane(PZVector(0.5f, 0, 0), PZVector(1, 0, 0));
    plane.SetAttachToPartIndex(0);
    UpdatePlanes();
    for (const PZVector& p : PlaneNodes())
        EXPECT_FLOAT_EQ(p.x, 0.5f);

    // Part 0 moved by (10, 0, 0): a plane at x = 10.5 cuts it at its own x = 0.5 and misses part 1.
    const PZMatrix4 moved = Translation(PZVector(10, 0, 0));
    frame->GetPart(0)->SetTransformationMatrix(moved.m);
    plane.SetAttachToPartIndex(-1);
    plane.SetPosition(PZVector(10.5f, 0, 0));
    UpdatePlanes();
    ASSERT_EQ(frame->GetCutPlane(0)->GetNumParts(), 1);
    const PZPart& cut = *frame->GetCutPlane(0)->GetPart(0);
    for (const PZVector& p : PlaneNodes())
        EXPECT_FLOAT_EQ(p.x, 0.5f);
    ASSERT_NE(cut.GetTransformationMatrix(), nullptr);
    EXPECT_TRUE(std::equal(moved.m, moved.m + 16, cut.GetTransformationMatrix()));

    // Attached to the moved part, a plane at its own x = 0.5 follows it to x = 10.5.
    plane.SetAttachToPartIndex(0);
    plane.SetPosition(PZVector(0.5f, 0, 0));
    UpdatePlanes();
    ASSERT_EQ(frame->GetCutPlane(0)->GetNumParts(), 1);
    for (const PZVector& p : PlaneNodes())
        EXPECT_FLOAT_EQ(p.x, 0.5f);
}

TEST_F(FrameItems, CutPlanePartsTakeTheScalarMappingTheSettingsAsk)
{
    GiveNodeAverages(kElementScalar);
    PZCutPlaneSettings& plane = AddPlane(PZVector(0.5f, 0, 0), PZVector(1, 0, 0));
    // Element values become per-polygon values of the section, element-node values per-polygon
    // node values; node values are taken when asked for and there are any, else the result's own
    // (a result without node averages would otherwise leave the section uncoloured).
    const struct
    {
        PZIntPair result;
        bool perNode;
        int mapping;
    } cases[] = {{kElementScalar, false, 6},
                 {kElementScalar, true, 1},
                 {kElementNodeScalar, false, 7},
                 {kElementNodeScalar, true, 7}};
    for (const auto& c : cases)
    {
        plane.SetMapScalarResultID(c.result);
        plane.SetUsePerNodeScalar(c.perNode);
        UpdatePlanes();
        const PZPart& cut = *frame->GetCutPlane(0)->GetPart(0);
        ASSERT_NE(cut.GetScalarResult(), nullptr) << c.result.first << " " << c.perNode;
        EXPECT_EQ(PZPartScalarResult::GetDataResult(cut.GetScalarResult())->GetMapping(), c.mapping)
            << c.result.first << " " << c.perNode;
    }
}

TEST_F(FrameItems, IsoSurfacesPreferNodeValuesAndBuildNothingWithoutUsableValues)
{
    const int index = isos().Add(-1, false);
    PZIsoSurfaceSettings& surface = *isos().GetIsoSurface(index);
    surface.SetIsoValue(1.5f);
    // Section values: node values stay per node, element-node values become per polygon node.
    const struct
    {
        PZIntPair result;
        bool nodeAverages;
        int parts;
        int mapping;
    } cases[] = {{kNodeScalar, false, 2, 1},        {kElementNodeScalar, false, 2, 7},
                 {kElementNodeScalar, true, 2, 1},  {kFaceScalar, false, 0, 0},
                 {PZIntPair(42, -1), false, 0, 0}};
    for (const auto& c : cases)
    {
        if (c.nodeAverages)
            GiveNodeAverages(c.result);
        surface.SetIsoScalarResultID(c.result);
        frame->UpdateIsoSurfaces(isos(), true, nullptr);
        const PZDisplayIsoSurface& item = *frame->GetIsoSurface(0);
        ASSERT_EQ(item.GetNumParts(), c.parts) << c.result.first << " " << c.nodeAverages;
        for (int p = 0; p < item.GetNumParts(); ++p)
        {
            EXPECT_EQ(item.GetPart(p)->GetPartType(), PZ_PART_ISO_SURFACE);
            ASSERT_NE(item.GetPart(p)->GetScalarResult(), nullptr);
            EXPECT_EQ(PZPartScalarResult::GetDataResult(item.GetPart(p)->GetScalarResult())->GetMapping(), c.mapping)
                << c.result.first << " " << c.nodeAverages;
        }
    }
    EXPECT_FALSE(frame->UpdateIsoSurfaces(isos(), false, nullptr));
}

TEST_F(FrameItems, CarpetPlotMovesNodesAlongTheNormalOnlyWithVectorSettings)
{
    PZCutPlaneSettings& plane = AddPlane(PZVector(0, 0, 0.5f), PZVector(0, 0, 2));
    plane.SetMapVectorResultID(kVector);
    plane.SetVectorsAsDisplacement(true);

    UpdatePlanes();
    ASSERT_FALSE(PlaneNodes().empty());
    for (const PZVector& p : PlaneNodes())
        EXPECT_FLOAT_EQ(p.z, 0.5f) << "without vector settings the nodes stay";

    auto* settings = new PZVectorSettings;
    settings->SetResultID(kVector);
    settings->SetAutomaticScale(false);
    settings->SetVectorScaleFactor(1.0f);
    ASSERT_TRUE(frameSet->AddVectorSettings(settings));
    EXPECT_TRUE(frame->UpdateCutPlanes(planes(), true, nullptr));
    for (const PZVector& p : PlaneNodes())
        EXPECT_FLOAT_EQ(p.z, 3.5f) << "(1, 2, 3) on the normal (0, 0, 1) is 3";
}

TEST_F(FrameItems, PrecomputedItemsComeFromTheInterfaceWhenItHasThem)
{
    auto* source = new FakeInterface;
    database->SetInterface(source);
    AddPlane(PZVector(0.5f, 0, 0), PZVector(1, 0, 0));
    const int iso = isos().Add(-1, false);
    isos().GetIsoSurface(iso)->SetIsoScalarResultID(kNodeScalar);
    isos().GetIsoSurface(iso)->SetIsoValue(1.5f);

    // The database does not say it holds pre-computed items: the frame computes them.
    UpdatePlanes();
    frame->UpdateIsoSurfaces(isos(), false, nullptr);
    EXPECT_EQ(frame->GetCutPlane(0)->GetNumParts(), 2);
    EXPECT_EQ(frame->GetIsoSurface(0)->GetNumParts(), 2);

    database->GetMetaData()->m_bHasPrecomputedItems = true;
    frame->UpdateCutPlanes(planes(), true, nullptr);
    frame->UpdateIsoSurfaces(isos(), true, nullptr);
    EXPECT_EQ(frame->GetCutPlane(0)->GetNumParts(), 0);
    EXPECT_EQ(frame->GetIsoSurface(0)->GetNumParts(), 0);
    EXPECT_EQ(handler->CountExact("Pre-computed cutplane read from interface."), 1);
    EXPECT_EQ(handler->CountExact("Pre-computed iso surface read from interface."), 1);

    source->answer = false;
    frame->UpdateCutPlanes(planes(), true, nullptr);
    EXPECT_EQ(frame->GetCutPlane(0)->GetNumParts(), 2) << "a refusing interface falls through";
    EXPECT_EQ(handler->CountExact("Pre-computed cutplane read from interface."), 1);

    // When items come from the file, the results they map take the full range, if asked.
    const char* fullRange = "Full range set for scalar result due to precomputed items";
    auto* scalar = new PZScalarSettings;
    scalar->SetResultID(kNodeScalar);
    ASSERT_TRUE(frameSet->AddScalarSettings(scalar));
    isos().GetIsoSurface(iso)->SetIsoValue(2.5f);
    frameSet->UpdateVisualizationItems(nullptr);
    EXPECT_EQ(handler->CountExact(fullRange), 1);
    scalar->SetAutoFullRange(false);
    isos().GetIsoSurface(iso)->SetIsoValue(1.5f);
    frameSet->UpdateVisualizationItems(nullptr);
    EXPECT_EQ(handler->CountExact(fullRange), 1);
}

TEST_F(FrameItems, CutSurfacesCarryTheResultsThePartsSampleOntoThem)
{
    const int index = frameSet->GetCutSurfaceManager()->Add(-1, false);
    PZCutSurfaceSettings& settings = *frameSet->GetCutSurfaceManager()->GetCutSurface(index);
    settings.SetMapScalarResultID(kNodeScalar);

    // No surface yet: nothing to compute.
    EXPECT_TRUE(frame->UpdateCutSurfaces(*frameSet->GetCutSurfaceManager(), false, nullptr));
    EXPECT_EQ(frame->GetCutSurface(0)->GetNumParts(), 0);

    // One square across part 10 at x = 0.5: node values there are the mean of x = 0 and x = 1.
    PZDisplayNodes* display = MakeDisplayNodes({{0.5f, 0, 0}, {0.5f, 1, 0}, {0.5f, 1, 1}, {0.5f, 0, 1}});
    auto* surface = new PZPartIFS;
    AddAll(*surface, {{0, 1, 2, 3}});
    settings.SetSurface(surface);
    settings.SetNodes(PZGetNodes(display));
    display->Release();
    EXPECT_TRUE(frame->UpdateCutSurfaces(*frameSet->GetCutSurfaceManager(), false, nullptr));
    ASSERT_EQ(frame->GetCutSurface(0)->GetNumParts(), 1);
    const PZPart& part = *frame->GetCutSurface(0)->GetPart(0);
    EXPECT_EQ(part.GetPartType(), PZ_PART_CUT_SURFACE);
    EXPECT_EQ(part.GetAttributeIndex(), 0);
    EXPECT_EQ(part.GetTransformationMatrix(), nullptr) << "an identity matrix is not handed on";
    ASSERT_NE(part.GetScalarResult(), nullptr);
    EXPECT_EQ(part.GetScalarResult()->GetResultID(), kNodeScalar);
    const PZFloatArray* values = PZPartScalarResult::GetDataResult(part.GetScalarResult())->GetValues();
    ASSERT_EQ(values->GetCount(), 4);
    // Sampled from part 10's first hexahedron (values 1 + node index, nodes x fastest over
    // (3, 2, 2)): defined, inside its range, and growing with y and more with z.
    for (int n = 0; n < 4; ++n)
    {
        EXPECT_GT((*values)[n], 1.0f) << n;
        EXPECT_LT((*values)[n], 11.0f) << n;
    }
    EXPECT_LT((*values)[0], (*values)[1]);
    EXPECT_LT((*values)[1], (*values)[3]);
    EXPECT_LT((*values)[3], (*values)[2]);
    EXPECT_EQ(handler->CountStarting("cut surface (1) computed. Time: "), 1);
    EXPECT_FALSE(frame->UpdateCutSurfaces(*frameSet->GetCutSurfaceManager(), false, nullptr));
}

TEST_F(FrameItems, ElementAtPointKeepsTheEarlierPartOnTiesAndHonoursTheSkipList)
{
    // Part 1 moved onto part 0: both hold the point inside their first hexahedron.
    float back[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, -5, 0, 1};
    frame->GetPart(1)->SetTransformationMatrix(back);
    PZIntArray skipFirst;
    skipFirst.AddGrow(0);
    const struct
    {
        PZVector point;
        const PZIntArray* skip;
        int part;
        int element;
    } cases[] = {{PZVector(0.5f, 0.5f, 0.5f), nullptr, 0, 0},
                 {PZVector(1.5f, 0.5f, 0.5f), &skipFirst, 1, 1},
                 {PZVector(5.0f, 0.5f, 0.5f), nullptr, -1, -1}};
    for (const auto& c : cases)
    {
        int part = 7, element = 7, face = 7;
        EXPECT_EQ(frame->FindElementAtPoint(c.point, part, element, face, c.skip, 1e-6f, false), c.part >= 0);
        EXPECT_EQ(part, c.part) << c.point.x;
        EXPECT_EQ(element, c.element) << c.point.x;
    }
}
