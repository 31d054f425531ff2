// The PZFx exporter on a frame set of a database: the display model's parts as elements,
// first-order polygons and the results that go with them, read back block by block.
#include "tests/pzfx/pzfx_database_support.h"

#include "API/data/PZODataElementResults.h"
#include "API/data/PZOElementExpansion.h"
#include "API/files/PZOPropertyIDs.h"
#include "API/data/PZODataFEMGeometry.h"
#include "API/data/PZODataFEMModel.h"
#include "API/data/PZODataFEMPart.h"
#include "API/data/PZODataSets.h"
#include "API/data/PZODataState.h"
#include "API/data/PZODataMetaData.h"
#include "API/data/PZODataResults.h"
#include "API/data/PZOGeometryRecords.h"
#include "API/data/PZOIFSGeometry.h"
#include "API/display/PZOFrame.h"
#include "API/display/PZOFrameGenerator.h"
#include "API/display/PZOFrameSet.h"
#include "API/display/PZOFrameSetManager.h"
#include "API/display/PZOPart.h"
#include "API/display/PZOPartResults.h"
#include "API/view/PZODisplayManager.h"
#include "API/drawing/PZOColorLegend.h"
#include "API/drawing/PZOColorLegendHandler.h"
#include "API/drawing/PZOScalarSettings.h"
#include "tests/interfaces/interface_test_support.h"
#include "API/interfaces/PZODataInterfacePZFx.h"
#include "API/interfaces/PZOPZFxExport.h"
#include "API/pzfx/PZOPZFxGeometryBlock.h"
#include "API/pzfx/PZOPZFxResultBlock.h"
#include "API/pzfx/PZOPZFxResultValuesBlock.h"
#include "API/pzfx/PZOPZFxPositionResultValuesBlock.h"
#include "API/pzfx/PZOPZFxTransformationBlocks.h"
#include "tests/support/own_instance.h"

#include <cfloat>
#include <cstring>
#include <vector>

namespace
{
const PZIntPair kFringe(3, 0);

// One part: a Quad_8 shell (nodes 0-7, corners first) and a beam (nodes 8, 9); the display
// part shows the shell's face as one 8-node polygon in polygon order (corner, midside ...).
class PZFxExportModelTest : public PZFxWrittenDatabaseTest
{
protected:
    void SetUp() override
    {
        PZFxWrittenDatabaseTest::SetUp();
        instance = MakeOwnInstance();
        ASSERT_NE(instance, nullptr);
        database = new PZDatabase;
        ASSERT_TRUE(AddDatabaseWithID(*instance, database, 1));
        frameSet = new PZFrameSet;
        frameSet->SetID(1);
        frameSet->GetFrameGenerator()->SetDatabaseID(1);
        instance->GetDisplayManager()->GetFrameSetManager()->AddFrameSet(frameSet);

        auto* info = new PZDataResultInfo;
        info->m_iID = kFringe.first;
        info->m_sName = PZString("Stress");
        info->m_resultMapping = MAP_ELEMENT_NODE;
        database->GetMetaData()->m_apScalarInfo.Add(info);
        auto* legend = new PZColorLegend;
        legend->SetLegendType(0);
        legend->SetResultID(kFringe);
        legend->SetRange(PZFloatRange(10.0f, 30.0f), false);
        frameSet->GetColorLegendHandler()->AddLegend(legend);

        dataPart = new PZDataFEMPart;
        dataPart->AddRef();
        dataPart->SetID(10);
        auto* nodes = new PZNodes;
        PZIntArray ids;
        for (int n = 0; n < 10; ++n)
        {
            nodes->AddNode(PZVector(float(n), float(n * n), 0.5f));
            ids.AddGrow(100 + n);
        }
        ASSERT_TRUE(nodes->CopyIDArray(ids));
        dataPart->SetNodes(nodes);
        auto* elements = new PZDataFEMElements;
        const int shell[8] = {0, 1, 2, 3, 4, 5, 6, 7};
        const int beam[2] = {8, 9};
        PZElement element;
        element.Set(5, shell, 8, 71);
        elements->AddElement(element);
        element.Set(0, beam, 2, 72);
        elements->AddElement(element);
        dataPart->SetElements(elements);

        ASSERT_TRUE(frameSet->SetNumFrames(1));
        PZFrame* frame = frameSet->CreateFrame();
        frame->SetStateID(1);
        ASSERT_TRUE(frame->SetNumParts(1));
        part = frameSet->CreatePart();
        part->SetDataPart(dataPart);
        part->SetPartKey(PZDisplayPartKey{1, 10, 1, 0});
        auto* displayNodes = new PZDisplayNodes;
        displayNodes->SetNodes(nodes);
        part->SetDisplayNodes(displayNodes);
        auto* partIFS = new PZPartIFS;
        ASSERT_TRUE(partIFS->Allocate(1, 8, true, 0, true, false, false));
        const PZubyte polygonOrder[8] = {0, 4, 1, 5, 2, 6, 3, 7};
        ASSERT_TRUE(partIFS->AddElementFacePolygon(shell, polygonOrder, 8, 0, 0));
        part->SetPartIFS(partIFS);
        part->SetAttributeIndex(0);
        frame->SetPart(0, part);
        frameSet->SetFrame(0, frame);
        // A surface part (a frame set of outline parts only is written as lines).
        ASSERT_TRUE(frameSet->SetNumPartAttributes(1));
        frameSet->SetPartAttributesBool(PZ_PB_PA_VISIBLE, true, 0, 0);
        frameSet->SetPartAttributesInt(PZ_PI_PA_DRAW_STYLE, 0, 0, 0);
        frameSet->GetFrameGenerator()->SetFringeResultID(kFringe);
    }
    void TearDown() override
    {
        delete instance;
        PZRefCountClass::Release(dataPart);
        PZFxWrittenDatabaseTest::TearDown();
    }

    // Element-node values 10..17 of the shell and 20, 21 of the beam as the part's fringe.
    void AddElementNodeFringe()
    {
        auto* data = new PZDataPartScalarResult;
        data->SetMapping(MAP_ELEMENT_NODE);
        for (float v : {10.f, 11.f, 12.f, 13.f, 14.f, 15.f, 16.f, 17.f, 20.f, 21.f})
        {
            data->AddResult(v);
        }
        auto* result = new PZPartScalarResult;
        result->SetResultID(kFringe.first, kFringe.second);
        result->SetDataResult(data);
        part->SetScalarResult(result);
    }

    // Displacements d = (1, 0.5, -0.25) of every node shown at the scale factor (ID 7), the
    // database's scale for the result set to the same factor.
    void AddDisplacements(float scale)
    {
        auto* info = new PZDataResultInfo;
        info->m_iID = 7;
        info->m_sName = PZString("Displacement");
        info->m_resultMapping = MAP_NODE;
        database->GetMetaData()->m_apDisplacementInfo.Add(info);
        database->SetDisplacementScale(scale, 7, PZIntPair(-1, -1));
        frameSet->GetFrameGenerator()->SetDisplacementResultID(7);
        auto* positions = new PZNodes;
        const PZVectorArray& nodes = dataPart->GetNodes()->GetCoordinates();
        for (int n = 0; n < nodes.GetCount(); ++n)
        {
            positions->AddNode(PZVector(nodes[n].x + scale * 1.0f, nodes[n].y + scale * 0.5f, nodes[n].z - scale * 0.25f));
        }
        auto* data = new PZDataPartDisplacements;
        data->SetDisplacedNodes(positions);
        data->SetScaleFactor(scale);
        auto* displacements = new PZPartDisplacements;
        displacements->SetResultID(7);
        displacements->SetDataDisplacements(data);
        part->SetDisplacements(displacements);
    }

    std::vector<PZVector> Vectors(int id)
    {
        auto* block = Read<PZFxResultValuesBlock>(PZFX_BLOCK_RESULT_VALUES, id);
        if (!block || !block->GetVectorValues())
            return {};
        const PZVectorArray& values = *block->GetVectorValues();
        return std::vector<PZVector>(values.GetData(), values.GetData() + values.GetCount());
    }

    // Node vectors (8, 0): (0, 0, n) at node n, node 2's undefined.
    void AddNodeVectors()
    {
        auto* info = new PZDataResultInfo;
        info->m_iID = 8;
        info->m_resultMapping = MAP_NODE;
        database->GetMetaData()->m_apVectorInfo.Add(info);
        ASSERT_TRUE(frameSet->GetFrameGenerator()->AddVectorResultID(PZIntPair(8, 0)));
        auto* data = new PZDataPartVectorResult;
        data->SetMapping(MAP_NODE);
        for (int n = 0; n < 10; ++n)
        {
            data->AddVector(n == 2 ? PZVector(1, FLT_MAX, 0) : PZVector(0, 0, float(n)));
        }
        data->ComputeRanges();
        auto* vectors = new PZPartVectorResult;
        vectors->SetResultID(8, 0);
        vectors->SetDataResult(data);
        ASSERT_TRUE(part->AddVectorResult(vectors));
    }

    // A bar section for the beam (element 1), an empty slot after it.
    void AddExpansions()
    {
        auto* manager = new PZElementExpansionManager(1);
        ASSERT_TRUE(manager->SetNumItems(2, true));
        PZFloatArray values;
        for (int k = 0; k < PZBeamCrossSection::GetNumParametersOf(PZ_BEAM_SECTION_BAR) + 2; ++k)
        {
            values.AddGrow(float(k + 1));
        }
        ASSERT_EQ(manager->AddExpansion(PZBeamCrossSection::Create(PZ_BEAM_SECTION_BAR, values)), 0);
        ASSERT_EQ(manager->AddExpansion(nullptr), 1);
        manager->SetExpansionIndex(1, 0);
        manager->SetDirection(1, PZVector{0, 0, 1});
        dataPart->GetElements()->SetElementExpansionManager(manager);
    }

    // The part moved by 7.5 along x under transformation result 4; result 5 is not exported.
    void AddTransformations()
    {
        float matrix[16] = {};
        for (int k = 0; k < 16; k += 5)
        {
            matrix[k] = 1.0f;
        }
        matrix[12] = 7.5f;
        ASSERT_TRUE(part->SetTransformationMatrix(matrix));
        for (int id : {4, 5})
        {
            auto* info = new PZDataTransformationInfo;
            info->m_iID = id;
            database->GetMetaData()->m_apTransformationInfo.Add(info);
            frameSet->GetFrameGenerator()->AddTransformationResultID(id);
        }
    }

    // Element result (9, 0): one 1D value and two 3D values at each of the two elements.
    void AddElementResults()
    {
        auto* info = new PZDataResultInfo;
        info->m_iID = 9;
        info->m_sName = PZString("Forces");
        info->m_resultMapping = MAP_ELEMENT;
        database->GetMetaData()->m_apElementResultInfo.Add(info);
        frameSet->GetFrameGenerator()->AddElementResultID(PZIntPair(9, 0));
        auto* data = new PZDataPartElementResult;
        ASSERT_TRUE(data->SetNum1DResults(2) && data->SetNum3DResults(2));
        for (int e = 0; e < 2; ++e)
        {
            auto* scalar = new PZDataElementResult1D;
            scalar->AddValue(PZVector(0.5f, 0.5f, 0), 1.0f + e);
            data->Set1DResult(e, scalar);
            auto* vector = new PZDataElementResult3D;
            vector->AddValue(PZVector(0.25f, 0, 0), PZVector(0, 0, 2.0f + e), 1);
            vector->AddValue(PZVector(0.75f, 0, 0), PZVector(0, 1, 0), 2);
            data->Set3DResult(e, vector);
        }
        auto* element = new PZPartElementResult;
        element->SetResultID(9, 0);
        element->SetScale(3.0f);
        element->SetDataResult(data);
        ASSERT_TRUE(part->AddElementResult(element));
    }

    // A second export in the same test starts a new archive.
    void Restart()
    {
        m_reader.reset();
        m_access.Close();
    }

    bool Export(PZFxExport& exporter)
    {
        return WriteAndParse(false, [&](PZFxDatabase& written) {
            PZFxGeometryBlock block(&written, 1);
            PZIntArray apiIDs, pzfxIDs;
            return exporter.ExportGeometry(&written, &block, frameSet, &apiIDs, &pzfxIDs) &&
                   exporter.ExportResults(&written, &block, frameSet) && block.WriteBlock();
        });
    }

    std::vector<std::pair<int, std::vector<int>>> Groups()
    {
        std::vector<std::pair<int, std::vector<int>>> groups;
        auto* block = Read<PZFxElementBlock>(PZFX_BLOCK_ELEMENTS, 1);
        for (int g = 0; block && g < block->GetNumElementGroups(); ++g)
        {
            const PZFxElementGroup* group = block->GetElementGroup(g);
            groups.emplace_back(group->elementType, std::vector<int>(group->connects.GetData(),
                                                                     group->connects.GetData() + group->connects.GetCount()));
        }
        return groups;
    }

    std::vector<float> Values(int id)
    {
        auto* block = Read<PZFxResultValuesBlock>(PZFX_BLOCK_RESULT_VALUES, id);
        if (!block || !block->GetScalarValues())
            return {};
        const PZFloatArray& values = *block->GetScalarValues();
        return std::vector<float>(values.GetData(), values.GetData() + values.GetCount());
    }

    PZTrovikAPIInstance* instance = nullptr;
    PZDatabase* database = nullptr;
    PZFrameSet* frameSet = nullptr;
    PZDataFEMPart* dataPart = nullptr;
    PZPart* part = nullptr;
};

using GroupList = std::vector<std::pair<int, std::vector<int>>>;

TEST_F(PZFxExportModelTest, DisplayModelWritesShownPolygonsCornersFirstWithTheirValues)
{
    AddElementNodeFringe();
    PZFxExport exporter;
    ASSERT_TRUE(Export(exporter)) << (exporter.GetErrorRecord() ? ~exporter.GetErrorRecord()->GetText(true) : "");
    EXPECT_EQ(Groups(), (GroupList{{5, {0, 1, 2, 3, 4, 5, 6, 7}}}));
    auto* nodes = Read<PZFxNodeBlock>(PZFX_BLOCK_NODES, 1);
    ASSERT_NE(nodes, nullptr);
    EXPECT_EQ(nodes->GetNumNodes(), 8) << "the beam's nodes belong to no shown polygon";

    auto* result = Read<PZFxResultBlock>(PZFX_BLOCK_RESULTS, 1);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->GetResultMapping(), int(MAP_ELEMENT_NODE));
    ASSERT_EQ(result->GetNumStates(), 1);
    ASSERT_EQ(result->GetState(0)->valueBlockIDs.GetCount(), 1);
    EXPECT_EQ(Values(result->GetState(0)->valueBlockIDs[0]),
              (std::vector<float>{10, 11, 12, 13, 14, 15, 16, 17}))
        << "element-node values follow the corners-first nodes";
}

TEST_F(PZFxExportModelTest, FirstOrderPolygonsAndTheirValues)
{
    AddElementNodeFringe();
    PZFxExport exporter;
    exporter.GetOptions().FirstOrderNodesOnly = true;
    ASSERT_TRUE(Export(exporter)) << (exporter.GetErrorRecord() ? ~exporter.GetErrorRecord()->GetText(true) : "");
    EXPECT_EQ(Groups(), (GroupList{{4, {0, 1, 2, 3}}, {0, {4, 5}}})) << "corners of the face, then the beam";
    auto* nodes = Read<PZFxNodeBlock>(PZFX_BLOCK_NODES, 1);
    ASSERT_NE(nodes, nullptr);
    ASSERT_EQ(nodes->GetNumNodes(), 6);
    EXPECT_EQ((*nodes->GetNodes())[4].y, 64.0f) << "node 8 follows the corners";
    EXPECT_EQ(Values(1), (std::vector<float>{10, 11, 12, 13, 20, 21}));

    struct Case
    {
        int type;
        std::vector<int> indices;
    };
    for (const Case& c : {Case{1, {0, 1, 2, 3, 8, 9}}, Case{2, {0, 1}}, Case{3, {0, 1, 2, 3, 8, 9}}})
    {
        PZIntArray indices;
        ASSERT_TRUE(exporter.GetFirstOrderResultMapping(frameSet, *part, c.type, indices));
        EXPECT_EQ(std::vector<int>(indices.GetData(), indices.GetData() + indices.GetCount()), c.indices) << c.type;
    }
}

TEST_F(PZFxExportModelTest, FirstOrderBeam3TakesItsEndNodes)
{
    auto* elements = new PZDataFEMElements;
    const int beam[3] = {7, 8, 9};
    PZElement element;
    element.Set(1, beam, 3);
    elements->AddElement(element);
    dataPart->SetElements(elements);
    PZFxExport exporter;
    struct Case
    {
        int type;
        std::vector<int> indices;
    };
    for (const Case& c : {Case{1, {7, 9}}, Case{2, {0}}, Case{3, {0, 2}}})
    {
        PZIntArray indices;
        ASSERT_TRUE(exporter.GetFirstOrderResultMapping(frameSet, *part, c.type, indices));
        EXPECT_EQ(std::vector<int>(indices.GetData(), indices.GetData() + indices.GetCount()), c.indices) << c.type;
    }
}

TEST_F(PZFxExportModelTest, FirstOrderBeamsFollowTheSetSelection)
{
    // The database knows the part through a state of its geometry; set 3 holds the beam or not.
    auto* geometry = new PZDataFEMGeometry;
    geometry->SetID(1);
    geometry->AddPart(dataPart);
    auto* model = new PZDataFEMModel;
    model->SetID(0);
    model->SetGeometry(geometry);
    auto* state = new PZDataState;
    state->SetID(1);
    state->AddFEMModel(model);
    ASSERT_GE(database->AddStateObject(state), 0);
    ASSERT_NE(database->GetSetManager(), nullptr);
    frameSet->GetFrameGenerator()->SetSetMode(1);
    frameSet->GetFrameGenerator()->SetVisibleSetID(3);
    for (const bool beamInSet : {false, true})
    {
        auto* set = new PZDataSet;
        set->SetID(3);
        set->SetItemType(PZDataSet::kElements);
        PZPartItemKey key;
        key.SetPart(1, 10);
        key.itemIndex = beamInSet ? 1 : 0;
        ASSERT_TRUE(set->Add(key));
        database->GetSetManager()->RemoveSetByID(3);
        ASSERT_GE(database->GetSetManager()->AddSet(set), 0);
        Restart();
        PZFxExport exporter;
        exporter.GetOptions().FirstOrderNodesOnly = true;
        ASSERT_TRUE(Export(exporter)) << (exporter.GetErrorRecord() ? ~exporter.GetErrorRecord()->GetText(true) : "");
        EXPECT_EQ(Groups(), beamInSet ? (GroupList{{4, {0, 1, 2, 3}}, {0, {4, 5}}}) : (GroupList{{4, {0, 1, 2, 3}}}));
        PZIntArray elements;
        ASSERT_TRUE(exporter.GetFirstOrderResultMapping(frameSet, *part, 2, elements));
        EXPECT_EQ(elements.GetCount(), beamInSet ? 2 : 1) << "per-element values line up with the elements written";
    }
}

TEST_F(PZFxExportModelTest, FEMModelValuesBitForBitAndUndefinedStaysUndefined)
{
    AddElementNodeFringe();
    PZDataPartScalarResult* data = part->GetScalarResult()->GetDataResult();
    data->SetResult(1, FLT_MAX);
    data->SetResult(2, -0.0f);
    struct Case
    {
        bool normalize;
        PZFloatRange legend;
        float first, last;   // values 0 and 9 as written
    };
    const Case cases[] = {
        {false, {10, 30}, 10.0f, 21.0f},
        {true, {10, 30}, 0.0f, 0.55f},
    };
    for (const Case& c : cases)
    {
        frameSet->GetColorLegend(0, kFringe)->SetRange(c.legend, false);
        Restart();
        PZFxExport exporter;
        exporter.GetOptions().PolygonModel = false;
        exporter.GetOptions().NormalizeResultValues = c.normalize;
        ASSERT_TRUE(Export(exporter)) << (exporter.GetErrorRecord() ? ~exporter.GetErrorRecord()->GetText(true) : "");
        const std::vector<float> values = Values(1);
        ASSERT_EQ(values.size(), 10u);
        EXPECT_EQ(values[1], FLT_MAX) << "undefined, normalised or not";
        EXPECT_FLOAT_EQ(values[0], c.first);
        EXPECT_FLOAT_EQ(values[9], c.last);
        if (!c.normalize)
        {
            EXPECT_EQ(std::memcmp(values.data(), data->GetValues()->GetData(), 10 * sizeof(float)), 0);
        }
    }

    // A range without width (the legend itself keeps one): every value undefined.
    Restart();
    PZFxExport exporter;
    exporter.GetOptions().NormalizeResultValues = true;
    ASSERT_TRUE(WriteAndParse(false, [&](PZFxDatabase& written) {
        return exporter.Write1DResults(&written, *data, 1, 1, PZFloatRange(5, 5), nullptr, 99);
    }));
    EXPECT_EQ(Values(1), std::vector<float>(10, FLT_MAX));
}

TEST_F(PZFxExportModelTest, DisplacementsAtFactorOneUnlessTheScaleIsApplied)
{
    frameSet->GetFrameGenerator()->SetFringeResultID(PZIntPair(-1, -1));
    AddDisplacements(2.0f);
    for (const bool apply : {false, true})
    {
        Restart();
        PZFxExport exporter;
        exporter.GetOptions().PolygonModel = false;
        exporter.GetOptions().ApplyDisplacementScale = apply;
        ASSERT_TRUE(Export(exporter)) << (exporter.GetErrorRecord() ? ~exporter.GetErrorRecord()->GetText(true) : "");
        auto* result = Read<PZFxResultBlock>(PZFX_BLOCK_RESULTS, 1);
        ASSERT_NE(result, nullptr);
        EXPECT_EQ(result->GetResultType(), 2);
        EXPECT_EQ(result->GetDefaultScaleFactor(), apply ? 1.0f : 2.0f);
        const std::vector<PZVector> positions = Vectors(1);
        ASSERT_EQ(positions.size(), 10u);
        const float factor = apply ? 2.0f : 1.0f;
        EXPECT_EQ(positions[3].x, factor);
        EXPECT_EQ(positions[3].y, factor * 0.5f);
        EXPECT_EQ(positions[3].z, factor * -0.25f);
    }
}

TEST_F(PZFxExportModelTest, StateEntriesElementAndTransformationResults)
{
    // A second frame of the same state, with a transformation; element results with 1D and 3D
    // values on both elements.
    frameSet->GetFrameGenerator()->SetFringeResultID(PZIntPair(-1, -1));
    ASSERT_TRUE(frameSet->SetNumFrames(2));
    PZFrame* second = frameSet->CreateFrame();
    second->SetStateID(1);
    ASSERT_TRUE(second->SetNumParts(1));
    second->SetPart(0, part->Clone());
    frameSet->SetFrame(1, second);
    AddTransformations();
    AddElementResults();

    PZFxExport exporter;
    exporter.GetOptions().PolygonModel = false;
    ASSERT_TRUE(Export(exporter)) << (exporter.GetErrorRecord() ? ~exporter.GetErrorRecord()->GetText(true) : "");
    auto* transformations = Read<PZFxTransformationResultsBlock>(PZFX_BLOCK_TRANSFORMATION_RESULTS, 1);
    ASSERT_NE(transformations, nullptr);
    EXPECT_EQ(transformations->GetResultID(), 4) << "only the first transformation result";
    ASSERT_EQ(transformations->GetNumStates(), 1) << "two frames of one state: one entry";
    ASSERT_EQ(transformations->GetState(0)->valueBlockIDs.GetCount(), 1);
    auto* values = Read<PZFxTransformationResultValuesBlock>(PZFX_BLOCK_TRANSFORMATION_RESULT_VALUES, 1);
    ASSERT_NE(values, nullptr);
    EXPECT_EQ(values->GetMatrix().m[12], 7.5f);
    EXPECT_EQ(values->GetMapToBlockID(), 1);
    EXPECT_EQ(Read<PZFxTransformationResultsBlock>(PZFX_BLOCK_TRANSFORMATION_RESULTS, 2), nullptr);

    auto* result = Read<PZFxResultBlock>(PZFX_BLOCK_RESULTS, 1);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->GetResultType(), 5);
    ASSERT_EQ(result->GetNumStates(), 1);
    auto* points = Read<PZFxPositionResultValuesBlock>(PZFX_BLOCK_POSITION_RESULT_VALUES,
                                                       result->GetState(0)->valueBlockIDs[0]);
    ASSERT_NE(points, nullptr);
    EXPECT_EQ(points->GetDimension(), 3) << "1D and 3D values: written as vectors";
    ASSERT_EQ(points->GetVectorValues().GetCount(), 4);
    EXPECT_EQ(points->GetVectorValues()[2].z, 3.0f);
    EXPECT_EQ(points->GetElementIndices()[2], 1);
    EXPECT_EQ(points->GetVectorTypes()[1], 2);
    EXPECT_EQ(points->GetScalingFactor(), 3.0f);
    EXPECT_FALSE(points->GetGlobalResults());
}

TEST_F(PZFxExportModelTest, FEMModelReadsBackThroughTheDataInterface)
{
    AddElementNodeFringe();
    AddDisplacements(2.0f);
    AddTransformations();
    AddElementResults();
    AddNodeVectors();
    AddExpansions();
    PZIntArray property;
    for (int v : {-3, 4})
    {
        property.AddGrow(v);
    }
    ASSERT_TRUE(dataPart->GetElements()->AddUserPropertyArray(property));
    const std::string path = Path("model.pzfx");
    PZFxExport exporter;
    exporter.GetOptions().PolygonModel = false;
    exporter.GetOptions().ApplyDisplacementScale = true;
    exporter.GetOptions().ExportElementProperties = true;
    exporter.GetOptions().ExportElementExpansions = true;
    ASSERT_TRUE(exporter.Create(PZString(path.c_str())));
    {
        PZFxDatabase written(exporter.GetArchive());
        ASSERT_TRUE(written.Create(PZString("Model"), 1, PZString("model.pzf")));
        PZFxGeometryBlock block(&written, 1);
        PZIntArray apiIDs, pzfxIDs;
        ASSERT_TRUE(exporter.ExportGeometry(&written, &block, frameSet, &apiIDs, &pzfxIDs));
        ASSERT_TRUE(exporter.ExportStateInfo(&written, frameSet));
        ASSERT_TRUE(exporter.ExportResults(&written, &block, frameSet)) << ~exporter.GetErrorRecord()->GetText(true);
        ASSERT_TRUE(block.WriteBlock());
        ASSERT_TRUE(written.WriteTOC());
    }
    ASSERT_TRUE(exporter.Close());

    PZTrovikAPIInstance readerInstance(7);
    PZDataPZFxInterface reader(&readerInstance);
    PZStringArray names;
    names.AddGrow(PZString(path.c_str()));
    ASSERT_TRUE(reader.Open(names, nullptr)) << ~reader.GetErrorRecord()->GetText(true);
    PZDatabaseMetaData meta;
    ASSERT_TRUE(reader.GetMetaData(meta, nullptr)) << ~reader.GetErrorRecord()->GetText(true);
    PZFEMGeometrySpec spec;
    spec.m_stateID = 1;
    spec.m_geometryID = 1;
    Held<PZDataFEMGeometry> geometry{new PZDataFEMGeometry};
    geometry->AddRef();
    ASSERT_TRUE(reader.GetGeometry(spec, *geometry, nullptr)) << ~reader.GetErrorRecord()->GetText(true);
    ASSERT_EQ(geometry->GetNumParts(), 1);
    const PZDataFEMPart& read = *geometry->GetPart(0);
    const PZNodes& sourceNodes = *dataPart->GetNodes();
    ASSERT_EQ(read.GetNumNodes(), sourceNodes.GetNumNodes());
    EXPECT_EQ(std::memcmp(read.GetNodes()->GetCoordinates().GetData(), sourceNodes.GetCoordinates().GetData(),
                          size_t(sourceNodes.GetNumNodes()) * sizeof(PZVector)), 0);
    ASSERT_NE(read.GetNodes()->GetIDs(), nullptr);
    EXPECT_EQ((*read.GetNodes()->GetIDs())[9], 109);
    const PZDataFEMElements& elements = *read.GetElements();
    ASSERT_EQ(elements.GetNumElements(), 2);
    EXPECT_EQ(elements.GetElementType(0), 5);
    EXPECT_EQ(elements.GetElementType(1), 0);
    EXPECT_EQ(elements.GetConnects(), dataPart->GetElements()->GetConnects());
    ASSERT_NE(elements.GetUserIDs(), nullptr);
    EXPECT_EQ((*elements.GetUserIDs())[1], 72);
    ASSERT_EQ(elements.GetNumUserProperties(), 1);
    EXPECT_EQ(elements.GetUserProperty(0, 0), -3);
    EXPECT_EQ(elements.GetUserProperty(0, 1), 4);
    ASSERT_EQ(meta.m_apStateInfo.GetCount(), 1);
    EXPECT_EQ(meta.m_apStateInfo[0]->m_iID, 1);
    const PZElementExpansionManager* expansions = elements.GetElementExpansionManager();
    ASSERT_NE(expansions, nullptr);
    ASSERT_NE(expansions->GetExpansion(1), nullptr);
    EXPECT_EQ(expansions->GetExpansion(1)->GetTypeCode(), int(PZ_BEAM_SECTION_BAR));
    EXPECT_EQ(expansions->GetExpansion(0), nullptr);
    EXPECT_EQ(expansions->GetDirection(1)->z, 1.0f);

    PZFEMResultSpec result;
    result.m_stateID = 1;
    result.m_resultID = kFringe.first;
    result.m_sectionID = kFringe.second;
    result.SetGeometry(geometry.object);
    Held<PZDataScalarResult> scalars{new PZDataScalarResult};
    scalars->AddRef();
    ASSERT_TRUE(reader.GetScalar(result, *scalars, nullptr)) << ~reader.GetErrorRecord()->GetText(true);
    ASSERT_NE(scalars->GetPartResult(0), nullptr);
    EXPECT_EQ(scalars->GetPartResult(0)->GetMapping(), int(MAP_ELEMENT_NODE));
    const PZFloatArray& source = *part->GetScalarResult()->GetDataResult()->GetValues();
    ASSERT_EQ(scalars->GetPartResult(0)->GetValues()->GetCount(), source.GetCount());
    EXPECT_EQ(std::memcmp(scalars->GetPartResult(0)->GetValues()->GetData(), source.GetData(),
                          size_t(source.GetCount()) * sizeof(float)), 0);

    result.m_resultID = 8;
    Held<PZDataVectorResult> vectors{new PZDataVectorResult};
    vectors->AddRef();
    ASSERT_TRUE(reader.GetVector(result, *vectors, nullptr)) << ~reader.GetErrorRecord()->GetText(true);
    ASSERT_NE(vectors->GetPartResult(0), nullptr);
    const PZVectorArray& sourceVectors = *part->GetVectorResult(0)->GetDataResult()->GetVectors();
    ASSERT_EQ(vectors->GetPartResult(0)->GetVectors()->GetCount(), sourceVectors.GetCount());
    EXPECT_EQ(std::memcmp(vectors->GetPartResult(0)->GetVectors()->GetData(), sourceVectors.GetData(),
                          size_t(sourceVectors.GetCount()) * sizeof(PZVector)), 0);

    result.m_resultID = 7;
    result.m_sectionID = -1;
    Held<PZDataDisplacements> displacements{new PZDataDisplacements};
    displacements->AddRef();
    ASSERT_TRUE(reader.GetDisplacement(result, *displacements, nullptr)) << ~reader.GetErrorRecord()->GetText(true);
    ASSERT_NE(displacements->GetPart(0), nullptr);
    const PZVectorArray& moved = displacements->GetPart(0)->GetDisplacedNodes()->GetCoordinates();
    const PZVectorArray& shown =
        part->GetDisplacements()->GetDataDisplacements()->GetDisplacedNodes()->GetCoordinates();
    ASSERT_EQ(moved.GetCount(), shown.GetCount());
    for (int n = 0; n < shown.GetCount(); ++n)
    {
        EXPECT_EQ(moved[n].x, shown[n].x) << n;
        EXPECT_EQ(moved[n].y, shown[n].y) << n;
        EXPECT_EQ(moved[n].z, shown[n].z) << n;
    }

    result.m_resultID = 4;
    Held<PZDataTransformations> matrices{new PZDataTransformations};
    matrices->AddRef();
    ASSERT_TRUE(reader.GetTransformations(result, *matrices, nullptr)) << ~reader.GetErrorRecord()->GetText(true);
    ASSERT_NE(matrices->GetMatrix(0), nullptr);
    EXPECT_EQ(std::memcmp(matrices->GetMatrix(0)->m, part->GetTransformationMatrix(), 16 * sizeof(float)), 0);

    result.m_resultID = 9;
    result.m_sectionID = 0;
    Held<PZDataElementResult> forces{new PZDataElementResult};
    forces->AddRef();
    ASSERT_TRUE(reader.GetElementResult(result, *forces, nullptr)) << ~reader.GetErrorRecord()->GetText(true);
    ASSERT_NE(forces->GetPart(0), nullptr);
    const PZDataElementResult3D* second = forces->GetPart(0)->Get3DResult(1);
    ASSERT_NE(second, nullptr);
    ASSERT_EQ(second->GetNumValues(), 2);
    EXPECT_EQ(second->GetValue(0).z, 3.0f);
    EXPECT_EQ(second->GetPosition(1).x, 0.75f);
    EXPECT_EQ(second->GetStyle(1), 2);
}

TEST_F(PZFxExportModelTest, NodeVectorsOfTheShownNodesNormalisedUndefinedKept)
{
    frameSet->GetFrameGenerator()->SetFringeResultID(PZIntPair(-1, -1));
    AddNodeVectors();
    PZFxExport exporter;
    exporter.GetOptions().NormalizeResultValues = true;
    ASSERT_TRUE(Export(exporter)) << (exporter.GetErrorRecord() ? ~exporter.GetErrorRecord()->GetText(true) : "");
    const std::vector<PZVector> written = Vectors(1);
    ASSERT_EQ(written.size(), 8u) << "the nodes of the shown polygon only";
    EXPECT_EQ(written[2].x, FLT_MAX);
    EXPECT_EQ(written[2].z, FLT_MAX);
    EXPECT_FLOAT_EQ(written[7].z, 7.0f / 9.0f) << "divided by the largest length over the frames";
}

// Polygon and polygon-node values: taken for the shown polygons in order and written as
// element and element-node values of the elements those polygons become.
TEST_F(PZFxExportModelTest, PolygonValuesBecomeElementValues)
{
    // A hidden corner quad before the shown 8-node polygon.
    auto* partIFS = new PZPartIFS;
    ASSERT_TRUE(partIFS->Allocate(2, 12, true, 0, true, false, false));
    const int shell[8] = {0, 1, 2, 3, 4, 5, 6, 7};
    const PZubyte corners[4] = {0, 1, 2, 3};
    const PZubyte polygonOrder[8] = {0, 4, 1, 5, 2, 6, 3, 7};
    ASSERT_TRUE(partIFS->AddElementFacePolygon(shell, corners, 4, 0, 0));
    ASSERT_TRUE(partIFS->AddElementFacePolygon(shell, polygonOrder, 8, 0, 0));
    part->SetPartIFS(partIFS);
    ASSERT_TRUE(part->SetPolygonFlags(0, PZ_POLYGON_HIDDEN));

    struct Case
    {
        int mapping;
        std::vector<float> values;
        int blockMapping;
        std::vector<float> written;
    };
    const Case cases[] = {
        {MAP_POLYGON, {5, 6}, MAP_ELEMENT, {6}},
        {MAP_POLYGON_NODE, {0, 1, 2, 3, 10, 11, 12, 13, 14, 15, 16, 17}, MAP_ELEMENT_NODE,
         {10, 12, 14, 16, 11, 13, 15, 17}},
    };
    for (const Case& c : cases)
    {
        database->GetMetaData()->m_apScalarInfo[0]->m_resultMapping = c.mapping;
        auto* data = new PZDataPartScalarResult;
        data->SetMapping(c.mapping);
        for (float v : c.values)
        {
            data->AddResult(v);
        }
        auto* result = new PZPartScalarResult;
        result->SetResultID(kFringe.first, kFringe.second);
        result->SetDataResult(data);
        part->SetScalarResult(result);
        Restart();
        PZFxExport exporter;
        ASSERT_TRUE(Export(exporter)) << (exporter.GetErrorRecord() ? ~exporter.GetErrorRecord()->GetText(true) : "");
        EXPECT_EQ(Groups(), (GroupList{{5, {0, 1, 2, 3, 4, 5, 6, 7}}}));
        auto* block = Read<PZFxResultBlock>(PZFX_BLOCK_RESULTS, 1);
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(block->GetResultMapping(), c.blockMapping) << c.mapping;
        EXPECT_EQ(Values(1), c.written) << c.mapping;
    }
}

TEST_F(PZFxExportModelTest, PartWithoutShownPolygonsIsAnEmptyPart)
{
    ASSERT_TRUE(part->SetPolygonFlags(0, PZ_POLYGON_HIDDEN));
    PZFxExport exporter;
    ASSERT_TRUE(Export(exporter)) << (exporter.GetErrorRecord() ? ~exporter.GetErrorRecord()->GetText(true) : "");
    auto* nodes = Read<PZFxNodeBlock>(PZFX_BLOCK_NODES, 1);
    ASSERT_NE(nodes, nullptr);
    EXPECT_EQ(nodes->GetNumNodes(), 0);
    EXPECT_EQ(Groups(), GroupList{});
    auto* elements = Read<PZFxElementBlock>(PZFX_BLOCK_ELEMENTS, 1);
    ASSERT_NE(elements, nullptr);
}

TEST_F(PZFxExportModelTest, ValueBlocksFollowTheVisiblePartsAndFrameNumbers)
{
    // Parts: the shell with its fringe, a hidden copy, a visible copy without the result; the
    // frame shows no state (its entries are numbered by frame).
    AddElementNodeFringe();
    PZFrame* frame = frameSet->GetFrame(0);
    frame->SetStateID(-1);
    ASSERT_TRUE(frame->SetNumParts(3));
    for (int j = 1; j < 3; ++j)
    {
        PZPart* copy = part->Clone();
        copy->SetAttributeIndex(j);
        if (j == 2)
        {
            copy->SetScalarResult(nullptr);
        }
        frame->SetPart(j, copy);
    }
    ASSERT_TRUE(frameSet->SetNumPartAttributes(3));
    frameSet->SetPartAttributesBool(PZ_PB_PA_VISIBLE, true, 0, 2);
    frameSet->SetPartAttributesBool(PZ_PB_PA_VISIBLE, false, 1, 1);
    frameSet->SetPartAttributesInt(PZ_PI_PA_DRAW_STYLE, 0, 0, 2);
    PZFxExport exporter;
    ASSERT_TRUE(Export(exporter)) << (exporter.GetErrorRecord() ? ~exporter.GetErrorRecord()->GetText(true) : "");
    auto* geometry = Read<PZFxGeometryBlock>(PZFX_BLOCK_GEOMETRY, 1);
    ASSERT_NE(geometry, nullptr);
    ASSERT_EQ(geometry->GetNumStates(), 1);
    ASSERT_EQ(geometry->GetState(0)->parts.size(), 2u) << "the hidden part has no record";
    EXPECT_EQ(geometry->GetState(0)->parts[1]->blockID, 2);
    auto* result = Read<PZFxResultBlock>(PZFX_BLOCK_RESULTS, 1);
    ASSERT_NE(result, nullptr);
    ASSERT_EQ(result->GetNumStates(), 1);
    EXPECT_EQ(result->GetState(0)->stateID, 1) << "frame 0 without a state is entry 1";
    ASSERT_EQ(result->GetState(0)->valueBlockIDs.GetCount(), 1);
    auto* values = Read<PZFxResultValuesBlock>(PZFX_BLOCK_RESULT_VALUES, result->GetState(0)->valueBlockIDs[0]);
    ASSERT_NE(values, nullptr);
    EXPECT_EQ(values->GetMapToBlockID(), 1);
}

TEST_F(PZFxExportModelTest, ValuesThatCannotBeWrittenAreRefused)
{
    struct Case
    {
        const char* what;
        int mapping;
        int values;
        int code;
        const char* text;
    };
    const Case cases[] = {
        {"an index outside the values", MAP_ELEMENT_NODE, 3, 1007, "part 10"},
        {"element-surface-node values", MAP_SURFACE_NODE, 10, 2002, "not supported"},
    };
    AddElementNodeFringe();
    for (const Case& c : cases)
    {
        PZDataPartScalarResult* data = part->GetScalarResult()->GetDataResult();
        data->SetMapping(c.mapping);
        data->SetNumResults(c.values, true);
        Restart();
        PZFxExport exporter;
        EXPECT_FALSE(Export(exporter)) << c.what;
        EXPECT_EQ(Code(exporter), c.code) << c.what;
        ASSERT_NE(exporter.GetErrorRecord(), nullptr);
        EXPECT_NE(std::string(~exporter.GetErrorRecord()->GetText(true)).find(c.text), std::string::npos) << c.what;
    }
}

TEST_F(PZFxExportModelTest, FilteredFringeGivesOneRecordPerFrame)
{
    ASSERT_TRUE(frameSet->SetNumFrames(2));
    PZFrame* second = frameSet->CreateFrame();
    second->SetStateID(2);
    ASSERT_TRUE(second->SetNumParts(1));
    PZPart* copy = part->Clone();
    copy->SetPartKey(PZDisplayPartKey{1, 10, 2, 0});
    second->SetPart(0, copy);
    frameSet->SetFrame(1, second);
    for (const bool filter : {false, true})
    {
        auto* settings = new PZScalarSettings;
        settings->SetResultID(kFringe);
        settings->SetFilter(filter);
        PZScalarSettings* previous = frameSet->GetScalarSettings(kFringe);
        if (previous && frameSet->RemoveScalarSettings(kFringe))
        {
            delete previous;
        }
        ASSERT_TRUE(frameSet->AddScalarSettings(settings));
        Restart();
        PZFxExport exporter;
        ASSERT_TRUE(WriteAndParse(false, [&](PZFxDatabase& written) {
            PZFxGeometryBlock block(&written, 1);
            PZIntArray apiIDs, pzfxIDs;
            return exporter.ExportGeometry(&written, &block, frameSet, &apiIDs, &pzfxIDs) && block.WriteBlock();
        }));
        auto* block = Read<PZFxGeometryBlock>(PZFX_BLOCK_GEOMETRY, 1);
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(block->GetNumStates(), filter ? 2 : 1) << filter;
        if (filter)
        {
            EXPECT_EQ(block->GetState(1)->parts[0]->blockID, 2) << "the second frame's own blocks";
        }
    }
}

}   // namespace
