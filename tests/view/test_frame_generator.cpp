// The frame generator: settings, generation runs over an in-memory database of three states of
// one geometry, part results, animation frames and item colours.
#include "API/algorithms/PZOCutPlane.h"
#include "API/algorithms/PZOIsoSurface.h"
#include "API/core/PZOProgress.h"
#include "API/data/PZODataFEMGeometry.h"
#include "API/data/PZODataFEMModel.h"
#include "API/data/PZODataFEMPart.h"
#include "API/data/PZODataManager.h"
#include "API/data/PZODataMetaData.h"
#include "API/data/PZODataResults.h"
#include "API/data/PZODataSets.h"
#include "API/data/PZODataState.h"
#include "API/data/PZODatabase.h"
#include "API/data/PZOGeometryRecords.h"
#include "API/display/PZODataFEMPartIntersection.h"
#include "API/display/PZOFrame.h"
#include "API/display/PZOFrameGenerator.h"
#include "API/display/PZOFrameSet.h"
#include "API/display/PZOFrameSetManager.h"
#include "API/data/PZOIFSGeometry.h"
#include "API/display/PZOIFSGeometryWrite.h"
#include "API/display/PZOPart.h"
#include "API/drawing/PZOColorLegend.h"
#include "API/drawing/PZOColorLegendHandler.h"
#include "API/files/PZOAPIProperties.h"
#include "API/files/PZOInfoHandler.h"
#include "API/files/PZOPropertyIDs.h"
#include "API/pzf/PZOPZFBlockTypes.h"
#include "API/pzf/PZOPZFIndexedFaceSetBlock.h"
#include "API/pzf/PZOPZFNodeBlock.h"
#include "API/pzf/PZOPZFParser.h"
#include "API/pzf/PZOPZFTrovikGeometryBlock.h"
#include "API/view/PZOAPIInstance.h"
#include "API/view/PZODisplayManager.h"
#include "tests/support/QuietErrorsTest.h"
#include "tests/support/memory_database.h"
#include "tests/support/own_instance.h"

#include <gtest/gtest.h>

#include <climits>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace
{
constexpr int kHex = 9, kQuad = 4, kBeam = 0;

PZNodes* GridNodes(int nx, int ny, int nz)
{
    auto* nodes = new PZNodes;
    for (int z = 0; z < nz; ++z)
        for (int y = 0; y < ny; ++y)
            for (int x = 0; x < nx; ++x)
                nodes->AddNode(PZVector(float(x), float(y), float(z)));
    return nodes;
}

PZDataFEMPart* MakePart(int id, PZNodes* nodes, int type, const std::vector<std::vector<int>>& elements,
                        const std::vector<int>& property = {})
{
    auto* part = new PZDataFEMPart;
    part->SetID(id);
    part->SetNodes(nodes);
    auto* records = new PZDataFEMElements;
    for (const auto& nodesOf : elements)
    {
        PZElement element;
        element.Set(type, nodesOf.data(), int(nodesOf.size()));
        records->AddElement(element);
    }
    if (!property.empty())
    {
        PZIntArray values;
        for (int v : property)
            values.AddGrow(v);
        records->AddUserPropertyArray(values);
    }
    part->SetElements(records);
    return part;
}

PZIntArray Ints(std::initializer_list<int> values)
{
    PZIntArray a;
    for (int v : values)
        a.AddGrow(v);
    return a;
}

// One FEM model (0) over geometry 1: part 10 two hexahedra sharing a face, part 20 a quad, part
// 30 a beam. Three states (1, 2, 3) share the geometry; each has a node scalar (5) and a vector
// (6) on part 10 and a visibility result (9) hiding the second hexahedron.
class GeneratorFixture : public QuietErrorsTest
{
protected:
    void SetUp() override
    {
        instance = MakeOwnInstance();
        ASSERT_NE(instance, nullptr);
        handler = new RecordingInfoHandler;
        instance->SetInfoHandler(handler);
        handler->SetDebugEnabled(true);
        database = new MemoryDatabase;
        ASSERT_TRUE(AddDatabaseWithID(*instance, database, 1));

        geometry = new PZDataFEMGeometry;
        geometry->AddRef();
        geometry->SetID(1);
        hexNodes = GridNodes(2, 2, 3);   // 12 nodes, two hexahedra stacked in z
        geometry->AddPart(MakePart(10, hexNodes, kHex,
                                   {{0, 1, 3, 2, 4, 5, 7, 6}, {4, 5, 7, 6, 8, 9, 11, 10}}, {3, 7}));
        geometry->AddPart(MakePart(20, GridNodes(2, 2, 1), kQuad, {{0, 1, 3, 2}}, {1}));
        geometry->AddPart(MakePart(30, GridNodes(2, 1, 1), kBeam, {{0, 1}}, {3}));
        for (int id : {1, 2, 3})
            database->prepared[id] = MakeState(id);

        frameSet = new PZFrameSet;
        frameSet->SetID(1);
        manager()->AddFrameSet(frameSet);
        generator()->SetDatabaseID(1);
        generator()->SetFEMModelIDs(Ints({0}));
        generator()->SetStateIDs(Ints({1, 2, 3}));
    }
    void TearDown() override
    {
        delete instance;
        geometry->Release();
    }
    PZDataState* MakeState(int id)
    {
        auto* model = NewFEMModel(geometry);
        std::vector<float> values;
        for (int n = 0; n < 12; ++n)
            values.push_back(float(id * 100 + n));
        PZDataScalarResult* scalar = NewFirstPartScalar(5, 1, values);
        scalar->ComputeRanges();
        model->AddScalarResult(scalar);
        auto* vector = new PZDataVectorResult;
        vector->SetKey(6, -1);
        auto* vectors = new PZDataPartVectorResult;
        vectors->SetMapping(1);
        for (int n = 0; n < 12; ++n)
            vectors->AddVector(PZVector(1, 0, 0));
        vector->SetPartResult(0, vectors);
        vector->ComputeRanges();
        model->AddVectorResult(vector);
        auto* displacements = new PZDataDisplacements;
        displacements->SetID(11);
        auto* moved = new PZDataPartDisplacements;
        PZNodes* positions = GridNodes(2, 2, 3);
        for (int n = 0; n < positions->GetNumNodes(); ++n)
            positions->EditCoordinates()[n].z += 1.0f;
        moved->SetDisplacedNodes(positions);
        displacements->SetPart(0, moved);
        model->AddDisplacements(displacements);
        auto* visibility = new PZDataVisibilityResult;
        visibility->SetID(9);
        auto* flags = new PZDataPartVisibilityResult;
        auto* bytes = new PZUbyteArray;
        bytes->AddGrow(1);
        bytes->AddGrow(0);
        flags->SetVisibilityPtr(bytes);
        visibility->SetPartResult(0, flags);
        model->AddVisibilityResult(visibility);
        return NewHeldState(id, model);
    }
    PZFrameSetManager* manager() { return instance->GetDisplayManager()->GetFrameSetManager(); }
    PZFrameGenerator* generator() { return frameSet->GetFrameGenerator(); }
    PZPart* PartOf(int frame, int slot) { return frameSet->GetFrame(frame)->GetPart(slot); }
    bool Run(int stateID = -1) { return generator()->GenerateDisplayModel(nullptr, stateID); }

    PZTrovikAPIInstance* instance = nullptr;
    RecordingInfoHandler* handler = nullptr;
    MemoryDatabase* database = nullptr;
    PZDataFEMGeometry* geometry = nullptr;
    PZNodes* hexNodes = nullptr;
    PZFrameSet* frameSet = nullptr;
};

class AbortAt : public PZProgress
{
public:
    explicit AbortAt(int calls) : remaining(calls) {}
    bool IsAborted() override { return --remaining < 0; }
    int remaining;
};
} // namespace

// ---- settings ----

TEST(FrameGeneratorSettings, ListsSetModeAndTheGroupRoundTrip)
{
    PZFrameGenerator generator;
    EXPECT_TRUE(generator.SetStateIDs(Ints({4, 5, 6})));
    EXPECT_TRUE(generator.SetStateIDs(Ints({7})));
    EXPECT_EQ(generator.GetStateIDs().GetCount(), 1) << "a shorter list replaces a longer one";
    bool added = true;
    generator.AddStateID(7, &added);
    EXPECT_FALSE(added);
    generator.AddStateID(8, &added);
    EXPECT_TRUE(added);
    EXPECT_TRUE(generator.RemoveStateID(7));
    EXPECT_FALSE(generator.RemoveStateID(7));
    generator.SetVectorResultID(PZIntPair(3, 1));
    EXPECT_EQ(generator.GetVectorResultIDs().GetCount(), 1);
    generator.SetVectorResultID(PZIntPair(-1, 0));
    EXPECT_EQ(generator.GetVectorResultIDs().GetCount(), 0);

    for (int mode : {1, 2, 0, 2})
    {
        generator.SetSetMode(mode);
        EXPECT_EQ(generator.GetSetMode(), mode);
    }
    generator.SetSetMode(5);
    EXPECT_EQ(generator.GetSetMode(), 2) << "an unknown mode is ignored";

    generator.SetStateIDs(Ints({1, 2}));
    generator.SetFEMModelIDs(Ints({0}));
    generator.SetVisibleSetIDs(Ints({4}));
    generator.SetFringeResultID(PZIntPair(5, 2));
    generator.SetDisplacementResultID(11);
    generator.SetNumInterstateFrames(3);
    generator.SetModeShapeBounce(false);
    generator.SetRemoveInnerSurfaces(false);
    PZPropertyGroupAPI group;
    ASSERT_TRUE(generator.GetPropertyGroup(group));
    EXPECT_EQ(group.GetClassType(), PZ_CT_FRAME_GENERATOR_SETTINGS);

    PZFrameGenerator copy;
    copy.SetTransformationResultIDs(Ints({9}));
    ASSERT_TRUE(copy.ApplyPropertyGroup(group));
    EXPECT_EQ(copy.GetStateIDs(), generator.GetStateIDs());
    EXPECT_EQ(copy.GetVisibleSetIDs(), generator.GetVisibleSetIDs());
    EXPECT_EQ(copy.GetFringeResultID(), PZIntPair(5, 2));
    EXPECT_EQ(copy.GetDisplacementResultID(), 11);
    EXPECT_EQ(copy.GetNumInterstateFrames(), 3);
    EXPECT_FALSE(copy.GetModeShapeBounce());
    EXPECT_FALSE(copy.GetRemoveInnerSurfaces());
    EXPECT_EQ(copy.GetSetMode(), 2);
    EXPECT_EQ(copy.GetTransformationResultIDs(), Ints({9})) << "an empty list in the group replaces nothing";

    // Frame counts from a damaged file are refused; the others still apply.
    for (int count : {-1, 2000000000})
    {
        PZPropertyGroupAPI damaged;
        damaged.SetClassType(PZ_CT_FRAME_GENERATOR_SETTINGS);
        damaged.SetInt(PZ_PI_FG_NUM_INTERSTATE_FRAMES, count);
        damaged.SetInt(PZ_PI_FG_NUM_MODE_SHAPE_FRAMES, count);
        damaged.SetInt(PZ_PI_FG_DISPLACEMENT_RESULT_ID, 12);
        EXPECT_FALSE(copy.ApplyPropertyGroup(damaged));
        EXPECT_EQ(copy.GetNumInterstateFrames(), 3);
        EXPECT_EQ(copy.GetNumModeShapeFrames(), 0);
        EXPECT_EQ(copy.GetDisplacementResultID(), 12);
    }

    // Each count alone is allowed, but 3000 states with 1,000,000 interstate frames between them
    // are about 3e9 frames: the state list and the count are refused together, the rest applies.
    PZPropertyGroupAPI huge;
    huge.SetClassType(PZ_CT_FRAME_GENERATOR_SETTINGS);
    PZIntArray many;
    for (int id = 1; id <= 3000; ++id)
        many.AddGrow(id);
    huge.SetIntArray(PZ_PI_FG_STATE_IDS, &many);
    huge.SetInt(PZ_PI_FG_NUM_INTERSTATE_FRAMES, 1000000);
    huge.SetInt(PZ_PI_FG_DISPLACEMENT_RESULT_ID, 13);
    const PZIntArray statesBefore = copy.GetStateIDs();
    EXPECT_FALSE(copy.ApplyPropertyGroup(huge));
    EXPECT_EQ(copy.GetStateIDs(), statesBefore);
    EXPECT_EQ(copy.GetNumInterstateFrames(), 3);
    EXPECT_EQ(copy.GetDisplacementResultID(), 13);
    EXPECT_EQ(PZFrameGenerator::CountFramesOfRun(3000, 1000000, 0), 2999003000LL);

    // Set through the API, the count is answered in bounds and the run is refused.
    PZFrameGenerator direct;
    direct.SetStateIDs(many);
    direct.SetNumInterstateFrames(1000000);
    EXPECT_EQ(direct.GetNumFramesOfRun(), INT_MAX);
    EXPECT_EQ(direct.GetStateFrameIndex(2999), -1);
}

TEST(FrameGeneratorSettings, ModeShapeFactorsAndFrameCounts)
{
    PZFrameGenerator generator;
    generator.SetNumModeShapeFrames(8);
    const double pi = 3.14159265358979323846;
    struct Case
    {
        bool bounce, positive;
        double step;   // angle per frame
        bool fold;
    } cases[] = {{false, false, pi / 8, false}, {true, false, pi / 4, false},
                 {false, true, pi / 16, false}, {true, true, pi / 8, true}};
    for (const Case& c : cases)
    {
        generator.SetModeShapeBounce(c.bounce);
        generator.SetModeShapeOnlyPositive(c.positive);
        for (int i = 0; i < 8; ++i)
        {
            double x = c.step * i;
            if (c.fold && x > pi / 2)
                x = pi - x;
            EXPECT_NEAR(generator.GetModeShapeScaleFactor(i), std::cos(x), 1e-6) << c.bounce << c.positive << i;
        }
    }
    // With bounce and only positive the factor falls to 0 at frame 4 and rises back.
    EXPECT_NEAR(generator.GetModeShapeScaleFactor(4), 0.0f, 1e-6);
    EXPECT_NEAR(generator.GetModeShapeScaleFactor(6), generator.GetModeShapeScaleFactor(2), 1e-6);

    generator.SetNumModeShapeFrames(0);
    generator.SetStateIDs(Ints({1, 2, 3}));
    generator.SetNumInterstateFrames(2);
    EXPECT_EQ(generator.GetNumFramesOfRun(), 7);
    EXPECT_EQ(generator.GetStateFrameIndex(2), 6);
}

// ---- runs ----

TEST_F(GeneratorFixture, ThreeStatesWithInterstateFramesAndReuse)
{
    generator()->SetNumInterstateFrames(2);
    ASSERT_TRUE(Run()) << ~generator()->GetErrorRecord()->GetText();
    ASSERT_EQ(frameSet->GetNumFrames(), 7);
    for (int i = 0; i < 3; ++i)
    {
        ASSERT_NE(frameSet->GetFrame(3 * i), nullptr);
        EXPECT_EQ(frameSet->GetFrame(3 * i)->GetStateID(), i + 1);
        EXPECT_EQ(frameSet->GetFrame(3 * i)->GetFrameType(), PZ_FRAME_STATE);
    }
    EXPECT_EQ(frameSet->GetFrame(1)->GetFrameType(), PZ_FRAME_INTERSTATE);
    // The two hexahedra keep their outer faces only: 10 quads.
    EXPECT_EQ(PartOf(0, 0)->GetNumPolygons(), 10);
    EXPECT_EQ(PartOf(0, 1)->GetNumPolygons(), 1);
    // The neighbour table goes once the outer surface is built; the surface numbering stays.
    const PZDataFEMElements* hexahedra = PartOf(0, 0)->GetDataPart()->GetElements();
    EXPECT_FALSE(hexahedra->HoldsNeighbourTable());
    EXPECT_EQ(hexahedra->GetNeighbourStartIndex(1), 6);
    // Later states share the first state's face sets and nodes.
    EXPECT_EQ(PartOf(3, 0)->GetPartIFS(), PartOf(0, 0)->GetPartIFS());
    EXPECT_EQ(PartOf(6, 2)->GetDisplayNodes(), PartOf(0, 2)->GetDisplayNodes());
    EXPECT_EQ(handler->Count("New IFS generated"), 3);
    EXPECT_EQ(handler->Count("Reusing PartIFS from part ID: 10"), 2);
    EXPECT_EQ(handler->Count("Display model generated. Time used: "), 1);
    EXPECT_FALSE(frameSet->IsGeneratingDisplayModel());

    handler->lines.clear();
    ASSERT_TRUE(generator()->GenerateDisplayModelQuiet(nullptr));
    // The frame set's own passes may still report; the generator writes nothing.
    for (const char* line : {"GenerateDisplayModel() called", "State loop finished", "Display model generated"})
        EXPECT_EQ(handler->Count(line), 0) << line;
    EXPECT_FALSE(generator()->IsQuiet());
}

TEST_F(GeneratorFixture, RefusedAndEmptyRunsChangeNothing)
{
    ASSERT_TRUE(Run());
    PZPart* before = PartOf(0, 0);
    // Mode-shape frames need exactly one state.
    generator()->SetNumModeShapeFrames(12);
    EXPECT_FALSE(Run());
    EXPECT_EQ(generator()->GetErrorCode(true), 1004);
    EXPECT_EQ(frameSet->GetNumFrames(), 3);
    generator()->SetNumModeShapeFrames(0);
    // An unknown single state: true, untouched.
    handler->lines.clear();
    EXPECT_TRUE(Run(42));
    EXPECT_EQ(PartOf(0, 0), before);
    EXPECT_EQ(handler->Count("Display model generated"), 0);
    // No database.
    generator()->SetDatabaseID(5);
    EXPECT_EQ(frameSet->GetNumFrames(), 0) << "a new database empties the frame set";
    EXPECT_FALSE(Run());
    EXPECT_EQ(generator()->GetErrorCode(true), 1500);
}

TEST_F(GeneratorFixture, AbortAndReadErrorPaths)
{
    AbortAt abort(0);
    ASSERT_TRUE(generator()->GenerateDisplayModel(&abort, -1));
    EXPECT_EQ(frameSet->GetNumFrames(), 1);
    EXPECT_EQ(generator()->GetStateIDs(), Ints({1}));
    EXPECT_EQ(handler->Count("Animation setup aborted."), 1);

    generator()->SetStateIDs(Ints({1, 2, 3}));
    database->failing.insert(3);
    EXPECT_FALSE(Run());
    EXPECT_EQ(frameSet->GetNumFrames(), 1);
    ASSERT_NE(frameSet->GetFrame(0), nullptr);
    EXPECT_EQ(frameSet->GetFrame(0)->GetStateID(), 1);
    EXPECT_EQ(generator()->GetStateIDs(), Ints({1}));
    const PZError* error = generator()->GetErrorRecord();
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(~error->GetMessage(), std::string("Error creating display model"));
    ASSERT_NE(error->GetCause(), nullptr);
    EXPECT_NE(error->GetCause()->GetText().Find("Error reading state ID=3 from DataModel."), -1);
    EXPECT_FALSE(frameSet->IsGeneratingDisplayModel());
}

TEST_F(GeneratorFixture, RebuildTestDecidesWhichFaceSetsAreBuilt)
{
    ASSERT_TRUE(Run());
    handler->lines.clear();
    ASSERT_TRUE(Run());
    EXPECT_EQ(handler->Count("New IFS generated"), 0) << "an unchanged rerun builds no face set";
    EXPECT_EQ(handler->Count("PZPartScalarResult created"), 0);

    // Set mode 1 with no sets listed: nothing shown, no face set built from elements.
    generator()->SetSetMode(1);
    handler->lines.clear();
    ASSERT_TRUE(Run());
    EXPECT_EQ(handler->Count("New IFS generated"), 3);
    EXPECT_EQ(PartOf(0, 0)->GetNumPolygons(), 0);

    // Complement mesh in set mode 2: every element is outside the (empty) sets.
    frameSet->GetAttributes().m_showComplementMesh = true;
    generator()->SetSetMode(2);
    generator()->SetVisibleSetIDs(Ints({1}));
    ASSERT_TRUE(Run());
    EXPECT_EQ(PartOf(0, 0)->GetNumPolygons(), 10);
    ASSERT_NE(PartOf(0, 0)->GetComplementIFS(), nullptr);
    EXPECT_EQ(PartOf(0, 0)->GetComplementIFS()->GetNumPolygons(), 0);
}

// Once the outer surface is built the part's node list waits packed; a cut, a new face set and
// a reader of the list see it as it was.
TEST_F(GeneratorFixture, AfterTheOuterSurfaceTheNodeListWaitsPackedAndCutsStillSeeIt)
{
    PZDataFEMPart* hexahedra = geometry->GetPart(0);
    PZDataFEMElements* elements = hexahedra->GetElements();
    const auto listOf = [](const PZDataFEMElements& e) {
        const PZIntArray& list = e.GetConnects();
        return std::vector<int>(list.GetData(), list.GetData() + list.GetCount());
    };
    const std::vector<int> list = listOf(*elements);
    // A section across both hexahedra, as its polygons' corner positions in order.
    const auto cut = [&] {
        PZCutPlaneSettings plane;
        plane.SetPosition(PZVector(0.5f, 0.5f, 0.7f));
        plane.SetNormal(PZVector(0.3f, 0.1f, 1.0f));
        std::unique_ptr<PZPart> section(PZComputeCutPlaneSurface(*hexahedra, plane, MAP_NODE, hexahedra->GetNodes(),
                                                                 nullptr, nullptr, nullptr, MAP_NODE, nullptr));
        std::vector<float> corners;
        if (!section)
            return corners;
        const PZIFS& ifs = *section->GetPartIFS()->GetIFS();
        const PZVectorArray& points = PZGetNodes(section->GetDisplayNodes())->GetCoordinates();
        for (int k = 0; k < ifs.GetNumConnects(); ++k)
        {
            const PZVector& p = points[ifs.GetConnects()[k]];
            corners.insert(corners.end(), {p.x, p.y, p.z});
        }
        return corners;
    };
    const std::vector<float> section = cut();
    ASSERT_FALSE(section.empty());

    ASSERT_TRUE(Run());
    EXPECT_TRUE(elements->IsConnectsPacked());
    EXPECT_EQ(PartOf(0, 0)->GetNumPolygons(), 10) << "two hexahedra sharing a face";
    EXPECT_EQ(cut(), section);
    EXPECT_FALSE(elements->IsConnectsPacked()) << "the cut read the list";

    // A face set made anew from the packed list is the one shown.
    ASSERT_TRUE(elements->PackConnects());
    PZPartIFS again;
    ASSERT_TRUE(elements->CreateIFS(&again, nullptr, 0, 0, nullptr, true, false));
    const PZIntArray& shown = PartOf(0, 0)->GetPartIFS()->GetConnects();
    EXPECT_EQ(std::vector<int>(again.GetConnects().GetData(), again.GetConnects().GetData() + again.GetNumConnects()),
              std::vector<int>(shown.GetData(), shown.GetData() + shown.GetCount()));
    EXPECT_EQ(listOf(*elements), list);
}

TEST_F(GeneratorFixture, GeneratedPartsDrawByTheRecordOfTheirSlot)
{
    ASSERT_TRUE(Run());
    PZFrame* frame = frameSet->GetFrame(0);
    ASSERT_GT(frame->GetNumParts(), 0);
    for (int p = 0; p < frame->GetNumParts(); ++p)
    {
        ASSERT_NE(frame->GetPart(p), nullptr);
        EXPECT_EQ(frame->GetPart(p)->GetPartAttributes(), frameSet->GetPartAttributes(p)) << "slot " << p;
    }
}

TEST_F(GeneratorFixture, ResultRangesFallBackToTheDataStateWhenNoPartHoldsTheResult)
{
    ASSERT_TRUE(Run());   // no fringe result: the parts hold no values
    PZFrame* frame = frameSet->GetFrame(0);
    ASSERT_NE(frame->GetDataState(), nullptr);
    ASSERT_EQ(PartOf(0, 0)->GetScalarResult(), nullptr);
    PZMinMax range;
    ASSERT_TRUE(frame->GetScalarResultRange(PZIntPair(5, -1), range));
    EXPECT_EQ(range.min, 100.0f);
    EXPECT_EQ(range.max, 111.0f);
    ASSERT_TRUE(frame->GetVectorResultRange(PZIntPair(6, -1), range));
    EXPECT_FLOAT_EQ(range.max, 1.0f);
    EXPECT_FALSE(frame->GetScalarResultRange(PZIntPair(7, -1), range));
}

TEST_F(GeneratorFixture, ProgramPartsEndLastAndValidateIDsDropsUnknowns)
{
    ASSERT_TRUE(Run());
    PZFrame* frame = frameSet->GetFrame(0);
    PZPart* own = new PZPart(PZ_PART_UNDEFINED);
    frame->SetNumParts(4);
    frame->SetPart(3, frame->DetachPart(0));
    frame->SetPart(0, own);
    ASSERT_TRUE(Run());
    ASSERT_EQ(frame->GetNumParts(), 4);
    EXPECT_EQ(frame->GetPart(3), own);
    EXPECT_EQ(frame->GetPart(0)->GetPartKey().partID, 10);

    PZDatabaseMetaData* meta = database->GetMetaData();
    for (int id : {1, 2})
    {
        auto* info = new PZDataStateInfo;
        info->m_iID = id;
        meta->m_apStateInfo.Add(info);
    }
    auto* model = new PZDataFEMModelInfo;
    model->m_iID = 0;
    meta->m_apFEMModelInfo.Add(model);
    generator()->SetFringeResultID(PZIntPair(5, -1));
    generator()->SetVisibilityResultID(9);
    ASSERT_TRUE(generator()->ValidateIDs());
    EXPECT_EQ(generator()->GetStateIDs(), Ints({1, 2}));
    EXPECT_EQ(generator()->GetFringeResultID(), PZIntPair(-1, -1));
    EXPECT_EQ(generator()->GetVisibilityResultID(), -1);
}

// ---- results ----

TEST_F(GeneratorFixture, ResultsAreMadeOnceAndDroppedWithTheirLines)
{
    generator()->SetFringeResultID(PZIntPair(5, -1));
    generator()->SetVectorResultID(PZIntPair(6, -1));
    ASSERT_TRUE(Run());
    EXPECT_EQ(handler->Count("Part   10: PZPartScalarResult created."), 3);
    EXPECT_EQ(handler->Count("Part   10: PZPartVectorResult created. ID: 6"), 3);
    ASSERT_NE(PartOf(0, 0)->GetScalarResult(), nullptr);
    EXPECT_EQ(PartOf(0, 1)->GetScalarResult(), nullptr);
    handler->lines.clear();
    ASSERT_TRUE(Run());
    EXPECT_EQ(handler->Count("created"), 0);

    generator()->RemoveVectorResultID(PZIntPair(6, -1));
    ASSERT_TRUE(Run());
    EXPECT_EQ(handler->Count("Part   10: PZPartVectorResult deleted. ID: 6"), 3);
    EXPECT_EQ(PartOf(0, 0)->GetNumVectorResults(), 0);
}

TEST_F(GeneratorFixture, LegendsAreDescribedByHowTheResultIsUsed)
{
    generator()->SetFringeResultID(PZIntPair(5, -1));
    const int item = frameSet->GetCutPlaneManager()->Add(-1, false);
    ASSERT_GE(item, 0);
    frameSet->GetCutPlaneManager()->GetItemSettings(item)->SetMapScalarResultID(PZIntPair(8, -1));
    ASSERT_TRUE(Run());
    PZColorLegendHandler* legends = frameSet->GetColorLegendHandler();
    ASSERT_NE(legends->FindLegend(0, PZIntPair(5, -1)), nullptr);
    EXPECT_EQ(~legends->FindLegend(0, PZIntPair(5, -1))->GetDescription(), std::string("Frin [5]"));
    ASSERT_NE(legends->FindLegend(0, PZIntPair(8, -1)), nullptr);
    EXPECT_EQ(~legends->FindLegend(0, PZIntPair(8, -1))->GetDescription(), std::string("Cut [8]"));
}

// A result no longer shown keeps its legend without a colour table; shown again, it gets one back.
TEST_F(GeneratorFixture, ALegendOfAResultNoLongerShownFreesItsColourTable)
{
    generator()->SetFringeResultID(PZIntPair(5, -1));
    PZItemManagerBase* cutPlanes = frameSet->GetCutPlaneManager();
    const int item = cutPlanes->Add(-1, false);
    ASSERT_GE(item, 0);
    cutPlanes->GetItemSettings(item)->SetMapScalarResultID(PZIntPair(8, -1));
    ASSERT_TRUE(Run());
    PZColorLegendHandler* legends = frameSet->GetColorLegendHandler();
    PZColorLegend* mapped = legends->FindLegend(0, PZIntPair(8, -1));
    ASSERT_NE(mapped, nullptr);
    EXPECT_FALSE(mapped->IsColorTableEmpty());

    cutPlanes->GetItemSettings(item)->SetMapScalarResultID(PZIntPair(-1, -1));
    ASSERT_TRUE(Run());
    ASSERT_EQ(legends->FindLegend(0, PZIntPair(8, -1)), mapped);
    EXPECT_TRUE(mapped->IsColorTableEmpty());
    EXPECT_FALSE(legends->FindLegend(0, PZIntPair(5, -1))->IsColorTableEmpty());

    cutPlanes->GetItemSettings(item)->SetMapScalarResultID(PZIntPair(8, -1));
    ASSERT_TRUE(Run());
    EXPECT_FALSE(mapped->IsColorTableEmpty());
}

TEST_F(GeneratorFixture, AnIsoValueResultIsDescribedBeforeItsOtherUses)
{
    // Result 8 gives an iso surface its iso value and is mapped by another: the iso rule wins.
    PZIsoSurfaceManager* isoSurfaces = frameSet->GetIsoSurfaceManager();
    const int first = isoSurfaces->Add(-1, false);
    const int second = isoSurfaces->Add(-1, false);
    ASSERT_GE(second, 0);
    isoSurfaces->GetIsoSurface(second)->SetMapScalarResultID(PZIntPair(8, -1));
    isoSurfaces->GetIsoSurface(first)->SetIsoScalarResultID(PZIntPair(8, -1));
    ASSERT_TRUE(Run());
    const PZColorLegend* legend = frameSet->GetColorLegendHandler()->FindLegend(0, PZIntPair(8, -1));
    ASSERT_NE(legend, nullptr);
    EXPECT_EQ(~legend->GetDescription(), std::string("Iso [8]"));
}

TEST_F(GeneratorFixture, InterstateFramesBlendTheStates)
{
    generator()->SetStateIDs(Ints({1, 2}));
    generator()->SetNumInterstateFrames(3);
    generator()->SetFringeResultID(PZIntPair(5, -1));
    ASSERT_TRUE(Run());
    ASSERT_EQ(frameSet->GetNumFrames(), 5);
    // Node 0 holds 100 in state 1 and 200 in state 2.
    for (int k = 1; k <= 3; ++k)
    {
        const PZPartScalarResult* result = PartOf(k, 0)->GetScalarResult();
        ASSERT_NE(result, nullptr);
        ASSERT_NE(result->GetDataResult(), nullptr);
        EXPECT_NEAR((*result->GetDataResult()->GetValues())[0], 100.0f + 25.0f * k, 1e-3) << k;
    }
    EXPECT_EQ(frameSet->GetFrame(4)->GetStateID(), 2);
}

TEST_F(GeneratorFixture, VisibilityHidesPolygonsOfHiddenElementsAndSharedFaces)
{
    generator()->SetVisibilityResultID(9);
    generator()->SetRemoveInnerSurfaces(false);
    ASSERT_TRUE(Run()) << ~generator()->GetErrorRecord()->GetText();
    const PZPart* part = PartOf(0, 0);
    const PZPartIFS* ifs = part->GetPartIFS();
    ASSERT_NE(ifs, nullptr);
    int hidden = 0, shown = 0;
    for (int i = 0; i < ifs->GetNumPolygons(); ++i)
    {
        const bool bit = part->GetPolygonFlags()[i] & PZ_POLYGON_INVISIBLE;
        if (ifs->GetPolygonElementIndex(i) == 1)
        {
            EXPECT_TRUE(bit) << "polygon of the hidden element " << i;
        }
        (bit ? hidden : shown)++;
    }
    EXPECT_GT(shown, 0);
    EXPECT_TRUE(part->GetFlagSummary() & PZ_POLYGON_INVISIBLE);
    EXPECT_EQ(handler->Count("Part   10: Visibility result updated."), 3);

    // Both elements visible: only the faces between them are hidden.
    for (auto& state : database->prepared)
        (*PZDataPartVisibilityResult::GetVisibility(
            state.second->GetFEMModel(0)->GetVisibilityResultByID(9)->GetPartResult(0)))[1] = 1;
    // Same settings: the face sets stay and only the bits move.
    handler->lines.clear();
    ASSERT_TRUE(Run());
    EXPECT_EQ(handler->Count("New IFS generated"), 0);
    part = PartOf(0, 0);
    ifs = part->GetPartIFS();
    int between = 0;
    for (int i = 0; i < ifs->GetNumPolygons(); ++i)
    {
        const bool bit = part->GetPolygonFlags()[i] & PZ_POLYGON_INVISIBLE;
        const int face = ifs->GetPolygonElementFace(i);
        int neighbour = -1;
        const bool inner = face != 255 &&
                           part->GetDataPart()->GetElements()->GetNeighbour(ifs->GetPolygonElementIndex(i), face, neighbour) &&
                           neighbour >= 0;
        EXPECT_EQ(bit, inner) << i;
        between += inner;
    }
    EXPECT_EQ(between, 2);
}

TEST_F(GeneratorFixture, UserPropertyLegendAndSetColours)
{
    generator()->SetItemColorSource(1);
    generator()->SetItemColorSourceID(0);
    ASSERT_TRUE(Run());
    PZColorLegend* legend = frameSet->GetColorLegendHandler()->FindLegend(1, PZIntPair(-1, -1));
    ASSERT_NE(legend, nullptr);
    ASSERT_EQ(legend->GetNumLevels(), 3);   // values 3, 7, 1, 3 give 1, 3, 7
    EXPECT_EQ(legend->GetLevel(0)->levelID, 1);
    EXPECT_EQ(legend->GetLevel(1)->levelID, 3);
    EXPECT_EQ(legend->GetLevel(2)->levelID, 7);
    const PZPartItemColors* colors = PartOf(0, 0)->GetItemColors();
    ASSERT_NE(colors, nullptr);
    EXPECT_EQ(PZPartItemColors::GetElementColorIndices(colors)[0], 3 + 1);
    EXPECT_EQ(PZPartItemColors::GetElementColorIndices(colors)[1], 3 + 2);
}

TEST_F(GeneratorFixture, SetOrderDecidesItemColoursAndItemsOutsideAreSkipped)
{
    ASSERT_TRUE(Run());
    PZDataSetManager* sets = database->GetSetManager();
    for (int id : {2, 5})
    {
        auto* set = new PZDataSet;
        set->SetID(id);
        set->SetItemType(PZDataSet::kElements);
        PZPartItemKey item;
        item.SetPart(1, 10);
        item.itemIndex = 0;
        set->Add(item);
        item.itemIndex = id == 5 ? 1 : 2;   // element 2 is beyond the part's two elements
        set->Add(item);
        ASSERT_GE(sets->AddSet(set), 0);
    }
    PZColorLegend legend;
    legend.SetNumLevels(2, true);
    legend.GetLevel(0)->levelID = 5;
    legend.GetLevel(1)->levelID = 2;
    auto* colors = new PZPartItemColors;
    colors->AddRef();
    colors->SetMode(0);
    ASSERT_TRUE(colors->ComputeItemColorIndices(*PartOf(0, 0), legend, *database));
    const PZushort* elements = PZPartItemColors::GetElementColorIndices(colors);
    ASSERT_NE(elements, nullptr);
    EXPECT_EQ(elements[0], 3 + 1) << "set 2 comes first in the set manager";
    EXPECT_EQ(elements[1], 3 + 0);

    // Complement: sets outside the visible ones colour.
    generator()->SetSetMode(2);
    generator()->SetVisibleSetIDs(Ints({2}));
    ASSERT_TRUE(colors->ComputeItemColorIndices(*PartOf(0, 0), legend, *database));
    EXPECT_EQ(PZPartItemColors::GetElementColorIndices(colors)[0], 3 + 0);

    // A polygon part (no element set) far out in its element indices.
    PZPart polygons;
    polygons.SetPartKey({1, 10, 1, 0});
    auto* ifs = new PZPartIFS;
    const int quad[4] = {0, 1, 2, 3};
    ASSERT_TRUE(ifs->Allocate(1, 4, true, 0, false, false, false));
    ASSERT_TRUE(ifs->GetIFS()->AddPolygon(quad, 4, 100000));
    polygons.SetPartIFS(ifs);
    auto* data = new PZDataFEMPart;
    polygons.SetDataPart(data);
    PZDataSet* far = sets->GetSetByID(5);
    PZPartItemKey item;
    item.SetPart(1, 10);
    item.itemIndex = 100000;
    far->Add(item);
    generator()->SetSetMode(0);
    ASSERT_TRUE(colors->ComputeItemColorIndices(polygons, legend, *database));
    EXPECT_EQ(PZPartItemColors::GetPolygonColorIndices(colors)[0], 3 + 0);
    EXPECT_EQ(PZPartItemColors::GetElementColorIndices(colors), nullptr);
    colors->Release();
}

// ---- animation ----

TEST_F(GeneratorFixture, ModeShapeFramesAndEqualPartCounts)
{
    generator()->SetStateIDs(Ints({1}));
    generator()->SetNumModeShapeFrames(4);
    generator()->SetModeShapeBounce(false);
    generator()->SetDisplacementResultID(11);
    ASSERT_TRUE(Run()) << ~generator()->GetErrorRecord()->GetText();
    ASSERT_EQ(frameSet->GetNumFrames(), 4);
    ASSERT_NE(PartOf(0, 0)->GetDisplacements(), nullptr);
    for (int i = 1; i < 4; ++i)
    {
        EXPECT_EQ(frameSet->GetFrame(i)->GetFrameType(), PZ_FRAME_MODE_SHAPE);
        // Node 0 moves by cos(i pi / 4) of its displacement (0, 0, 1).
        const PZPartDisplacements* displaced = PartOf(i, 0)->GetDisplacements();
        ASSERT_NE(displaced, nullptr);
        const PZNodes* nodes = PZGetNodes(displaced->GetDisplacedNodes());
        ASSERT_NE(nodes, nullptr);
        EXPECT_NEAR(nodes->GetCoordinates()[0].z, std::cos(i * 3.14159265 / 4), 1e-5) << i;
        EXPECT_EQ(PartOf(i, 1)->GetDisplacements(), nullptr) << "a part without displacements stays";
    }

    frameSet->GetFrame(0)->SetNumParts(3);
    frameSet->GetFrame(1)->SetNumParts(5);
    frameSet->GetFrame(2)->SetNumParts(4);
    frameSet->SetNumFrames(3);
    handler->lines.clear();
    ASSERT_TRUE(generator()->EnsureAllFramesHaveSameNumParts());
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(frameSet->GetFrame(i)->GetNumParts(), 5);
    EXPECT_EQ(handler->Count("Warning: Different number of parts found"), 1);
}

// ---- untrusted input ----

TEST_F(GeneratorFixture, AFaceSetFromAFileOutsideItsPartFailsThatPart)
{
    struct Case
    {
        const char* name;
        int node;
        int element;
    } cases[] = {{"node index equal to the node count", 4, 0}, {"element index -2", 0, -2}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        PZDataFEMPart* quad = geometry->GetPart(1);
        auto* ifs = new PZPartIFS;
        ASSERT_TRUE(ifs->Allocate(1, 4, true, 0, false, false, false));
        const int nodes[4] = {0, 1, 2, c.node};
        ASSERT_TRUE(ifs->GetIFS()->AddPolygon(nodes, 4, 0));
        if (c.element != 0)
            const_cast<PZIntArray*>(ifs->GetPolygonElementMap())->operator[](0) = c.element;
        quad->SetPartIFS(ifs);
        EXPECT_FALSE(Run());
        const PZError* error = generator()->GetErrorRecord();
        ASSERT_NE(error, nullptr);
        ASSERT_NE(error->GetCause(), nullptr);
        EXPECT_NE(error->GetCause()->GetText().Find("Part 20"), -1) << ~error->GetCause()->GetText();
        generator()->ClearError();
        generator()->SetStateIDs(Ints({1, 2, 3}));
        quad->SetPartIFS(nullptr);
    }
}

TEST_F(GeneratorFixture, VisibleSetItemsBeyondThePartsElementsAreSkipped)
{
    auto* set = new PZDataSet;
    set->SetID(4);
    set->SetItemType(PZDataSet::kElements);
    PZPartItemKey item;
    item.SetPart(1, 10);
    for (int index : {0, 2, 1000000})
    {
        item.itemIndex = index;
        set->Add(item);
    }
    ASSERT_GE(database->GetSetManager()->AddSet(set), 0);
    generator()->SetVisibleSetIDs(Ints({4}));
    generator()->SetSetMode(1);
    ASSERT_TRUE(Run()) << ~generator()->GetErrorRecord()->GetText();
    // Only the first hexahedron is in the set: its six faces.
    EXPECT_EQ(PartOf(0, 0)->GetNumPolygons(), 6);
    EXPECT_EQ(PartOf(0, 1)->GetNumPolygons(), 0);
}

TEST(FaceSetFile, AWrittenFileReadsBackAndAFailedWriteLeavesNoFile)
{
    PZIFS ifs;
    ASSERT_TRUE(ifs.Allocate(2, 7, true, 0, false, false, false));
    const int quad[4] = {0, 1, 2, 3};
    const int tri[3] = {1, 4, 2};
    ASSERT_TRUE(ifs.AddPolygon(quad, 4, 0));
    ASSERT_TRUE(ifs.AddPolygon(tri, 3, 1));
    PZVectorArray nodes;
    for (int i = 0; i < 5; ++i)
        nodes.AddGrow(PZVector(float(i), float(i * i), 0.5f));
    const std::string dir = testing::TempDir();
    for (bool binary : {true, false})
    {
        const std::string name = dir + (binary ? "ifs_b.pzf" : "ifs_a.pzf");
        ASSERT_TRUE(PZWriteIFSAsPZF(ifs, nullptr, PZString(name.c_str()), nodes, binary));
        PZTrovikAPIInstance instance(7);
        PZFParser parser(&instance, PZString(name.c_str()));
        parser.SetFastParse(false);
        ASSERT_TRUE(parser.ParseFile(nullptr));
        auto* nodeBlock = static_cast<PZFNodeBlock*>(parser.FindBlock(PZF_NODES, 1));
        auto* faceBlock = static_cast<PZFIndexedFaceSetBlock*>(parser.FindBlock(PZF_INDEXEDFACESET, 1));
        auto* geometryBlock = static_cast<PZFTrovikGeometryBlock*>(parser.FindBlock(PZF_TROVIKGEOMETRY, 1));
        ASSERT_TRUE(nodeBlock && faceBlock && geometryBlock);
        ASSERT_TRUE(nodeBlock->ReadBlock());
        ASSERT_TRUE(faceBlock->ReadBlock());
        ASSERT_TRUE(geometryBlock->ReadBlock());
        ASSERT_EQ(nodeBlock->GetNumItems(), 5);
        EXPECT_NEAR(nodeBlock->GetNodes()[3].y, 9.0f, 1e-5);
        EXPECT_EQ(faceBlock->GetNumPolygons(), 2);
        EXPECT_EQ(faceBlock->GetNodeBlockID(), 1);
        EXPECT_EQ(faceBlock->GetConnectivity()[5], 4);
        EXPECT_EQ(geometryBlock->GetStepIFSBlockID(0, 0), 1);
        std::remove(name.c_str());
    }
    const std::string missing = dir + "no_such_folder/ifs.pzf";
    EXPECT_FALSE(PZWriteIFSAsPZF(ifs, nullptr, PZString(missing.c_str()), nodes, true));
    EXPECT_EQ(std::fopen(missing.c_str(), "rb"), nullptr);
}
