// The display state on the grid generator's model (3 x 3 x 3 hexahedra with its node scalar)
// opened as a results database and shown in viewport 1: the viewport order, automatic apply,
// the part-attribute decisions, result selection by position, the automatic deformation scale,
// SCANINDEX label texts, black-and-white mode, the legends and the information box. Results are
// put into the static state directly, as the result loaders will.
#include "postprocessor/access/ResultKeys.h"
#include "postprocessor/database/PZYarroDatabaseManager.h"
#include "postprocessor/access/PZYarroModel.h"
#include "postprocessor/access/PZYarroResultCase.h"
#include "postprocessor/database/PZYarroDisplayState.h"
#include "postprocessor/database/PZYarroDisplayStateLegends.h"
#include "API/view/PZOAPIInstance.h"
#include "API/view/PZODisplayManager.h"
#include "API/core/PZOGeometricArrays.h"
#include "API/core/PZOStringArray.h"
#include "API/view/PZOViewManager.h"
#include "API/data/PZODataElementResults.h"
#include "API/data/PZODataFEMGeometry.h"
#include "API/data/PZODataFEMModel.h"
#include "API/data/PZODataFEMPart.h"
#include "API/data/PZOGeometryRecords.h"
#include "API/data/PZODataManager.h"
#include "API/data/PZODataResults.h"
#include "API/data/PZODatabase.h"
#include "API/data/PZODataMetaData.h"
#include "API/data/PZODataSets.h"
#include "API/data/PZOFrameSetPartAttributes.h"
#include "API/display/PZOFrame.h"
#include "API/display/PZOFrameGenerator.h"
#include "API/display/PZOFrameSet.h"
#include "API/display/PZOPart.h"
#include "API/drawing/PZOColorLegend.h"
#include "API/render/PZOInfoBox.h"
#include "API/render/PZOViewSettings.h"
#include "postprocessor/results/PZYarroKeyTable.h"
#include "postprocessor/results/YarroResultBuilders.h"
#include "postprocessor/model/HYDataFEMModel.h"
#include "postprocessor/model/HYViewCase.h"
#include "API/display/PZOPartResults.h"
#include "API/render/PZODrawContext.h"
#include "API/render/PZORenderContextWin.h"
#include "API/view/PZONavigationCube.h"
#include "API/view/PZONavigationHandler.h"
#include "tests/support/ReferenceImage.h"
#include "tests/support/YarroServicesRecorder.h"
#include "API/view/PZOView.h"

#include "tools/pzf_grid_model.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace
{

constexpr int kSide = 3;
constexpr int kNodes = (kSide + 1) * (kSide + 1) * (kSide + 1);
constexpr int kViewport = 1;
constexpr int kNone = PZYarroDisplayState::kNone;

std::vector<std::string> Lines(const PZInfoBox& box)
{
    std::vector<std::string> lines;
    for (int i = 0; i < box.GetCustomTextLines().GetCount(); ++i)
        lines.push_back(~box.GetCustomTextLines()[i]);
    return lines;
}

bool Has(const std::vector<std::string>& lines, const std::string& line)
{
    for (const std::string& l : lines)
        if (l == line)
            return true;
    return false;
}

class DisplayStateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "hesko-display-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        PZFGridOptions options;
        options.n = kSide;
        options.path = folder + "/grid.pzf";
        std::string error;
        ASSERT_TRUE(PZFWriteGrid(options, &error)) << error;

        instance = PZAPIInitTrovikAPI();
        ASSERT_NE(instance, nullptr);
        views = instance->GetDisplayManager()->GetViewManager();
        for (int id = 1; id <= 4; ++id)
            ASSERT_GE(views->AddView(new PZView(id)), 0);
        views->SetActiveViewByID(kViewport, false);
        manager = std::make_unique<PZYarroDatabaseManager>();
        PZStringArray files;
        files.AddGrow(options.path.c_str());
        ASSERT_TRUE(manager->Open(files, 2));
        ASSERT_TRUE(manager->GetFirstLevelModels(1, &firstLevel));
        ASSERT_GT(firstLevel.GetCount(), 0);
        ASSERT_TRUE(manager->SelectModel(1));
        state = &manager->GetDisplayState();
        record = state->GetRecord(kViewport);
        ASSERT_TRUE(state->ResetForModel(true));
        caseId = state->GetActiveResultCase();
        ASSERT_GE(caseId, 0);
    }
    void TearDown() override
    {
        manager.reset();
        PZAPIExitTrovikAPI();
        std::filesystem::remove_all(folder);
    }

    PZView* View() { return views->GetViewByID(kViewport); }
    PZFrameSet* Shown() { return View()->GetCurrentFrameSet(); }
    PZDataFEMModel* FEM() { return manager->GetResultFEMModel(firstLevel[0]); }
    PZYarroResultCase* ResultCase() { return manager->GetResultCase(1, caseId); }

    // The library result of a key in the viewport, as the loaders make it: the node scalar of
    // the grid (value = node index + offset) under the key table's ID.
    int LoadNodeScalar(int key, float offset = 0.0f)
    {
        const int id = manager->GetKeyTable(PZYarroDatabaseManager::kScalarResults).FindOrAdd(key, kViewport);
        PZFloatArray* values = CreateNodalScalarResult(FEM(), id);
        if (!values)
            return -1;
        for (int i = 0; i < values->GetCount(); ++i)
            (*values)[i] = float(i) + offset;
        // The loaders compute the ranges once the values are in.
        const PZDataScalarResult* result = FEM()->GetScalarResultByID(PZIntPair(id, -1));
        for (int p = 0; result && p < result->GetNumParts(); ++p)
            if (PZDataPartScalarResult* part = result->GetPartResult(p))
                part->ComputeRanges();
        return id;
    }
    // Displacements of the case: node 0 of the first part moved by size along z.
    int LoadDisplacements(float size)
    {
        const int id = manager->GetKeyTable(PZYarroDatabaseManager::kDisplacements).FindOrAdd(caseId, kViewport);
        // Selecting the model loaded the case's (empty) displacements: these replace them.
        PZIntArray ids;
        ids.AddGrow(id);
        FEM()->RemoveDisplacementsList(&ids);
        const PZDataFEMGeometry* geometry = FEM()->GetGeometry();
        const PZDataFEMPart* part = geometry->GetPart(0);
        auto* displacements = new PZDataDisplacements;
        displacements->SetID(id);
        auto* partDisplacements = new PZDataPartDisplacements;
        auto* nodes = new PZNodes;
        nodes->Copy(*part->GetNodes());
        nodes->EditCoordinates()[0].z += size;
        partDisplacements->SetDisplacedNodes(nodes);
        partDisplacements->ComputeRange(part->GetNodes());
        displacements->AddPart(partDisplacements);
        displacements->ComputeRange(*geometry, false);
        // In place of what selecting the model loaded for the case.
        PZIntArray loaded;
        loaded.AddGrow(id);
        FEM()->RemoveDisplacementsList(&loaded);
        FEM()->AddDisplacements(displacements);
        ResultCase()->SetAvailable(3, 7, 39, true);
        return id;
    }
    PZFrameSetPartAttributes& Part(int i) { return *Shown()->GetPartAttributes(i); }

    std::string folder;
    PZTrovikAPIInstance* instance = nullptr;
    PZViewManager* views = nullptr;
    std::unique_ptr<PZYarroDatabaseManager> manager;
    PZIntArray firstLevel;
    PZYarroDisplayState* state = nullptr;
    PZYarroViewAttributes* record = nullptr;
    int caseId = -1;
};

}  // namespace

TEST(DisplayStateOrder, ViewportOrder)
{
    PZYarroDisplayState state;
    EXPECT_EQ(state.GetViewportRecord(4), -1);
    EXPECT_EQ(state.GetViewportRecord(-1), -1);
    state.MakeViewportActive(3);
    EXPECT_EQ(std::vector<int>({state.GetViewportRecord(0), state.GetViewportRecord(1), state.GetViewportRecord(2),
                                state.GetViewportRecord(3)}),
              std::vector<int>({3, 1, 2, 4}));
    state.MakeViewportActive(7);   // not in the order: replaces the front only
    EXPECT_EQ(state.GetViewportRecord(0), 7);
    EXPECT_EQ(state.GetViewportRecord(1), 1);
    EXPECT_EQ(state.GetRecord(0), nullptr);
    EXPECT_EQ(state.GetRecord(5), nullptr);
    EXPECT_FALSE(state.rescaleOnOpen);
    EXPECT_FALSE(state.synchronisedNavigation);
}

TEST_F(DisplayStateTest, ResetForModelSizesTheRecord)
{
    EXPECT_EQ(record->GetPartCount(), Shown()->GetNumPartAttributes());
    EXPECT_TRUE(record->GetModel(-1));
    EXPECT_EQ(record->setIndex, -1);
    EXPECT_TRUE(Part(0).m_general.visible);
}

TEST_F(DisplayStateTest, AutoApplyOffLeavesTheFrameSetAndOnRunsOneSelection)
{
    const int key = PackResultKey(caseId, 3, 15, 0);
    const int id = LoadNodeScalar(key);
    ASSERT_GE(id, 0);
    state->SetAutoApply(false);
    record->resultKey = key;
    record->showResults = true;
    record->SetContours(true, -1, -1);
    record->SetMesh(true, -1, -1);
    EXPECT_TRUE(state->ApplyPartAttributes(nullptr));
    EXPECT_TRUE(state->ApplyScaling(true));
    EXPECT_TRUE(state->ApplyResultDisplay());
    EXPECT_TRUE(state->ApplyResultSelection(kNone, kNone, false));
    EXPECT_FALSE(Part(0).m_general.mesh);
    EXPECT_EQ(Shown()->GetFrameGenerator()->GetFringeResultID(), PZIntPair(-1, -1));
    state->SetAutoApply(true);
    EXPECT_TRUE(state->IsAutoApply());
    EXPECT_TRUE(Part(0).m_general.mesh);
    EXPECT_EQ(Shown()->GetFrameGenerator()->GetFringeResultID(), PZIntPair(id, -1));
    EXPECT_TRUE(Part(0).m_fringe.drawFringeColors);
}

TEST_F(DisplayStateTest, PartAttributeDecisions)
{
    const int key = PackResultKey(caseId, 3, 15, 0);
    ASSERT_GE(LoadNodeScalar(key), 0);
    record->resultKey = key;
    struct Case
    {
        const char* what;
        bool showResults, contours, filled, thickness;
        bool fringes, lines;
    };
    const Case cases[] = {
        {"fringes", true, true, true, false, true, false},
        {"contour lines", true, true, false, false, false, true},
        {"results off", false, true, true, false, false, false},
        {"contours off on the part", true, false, true, false, false, false},
        {"item colours whatever the results", false, false, false, true, true, false},
    };
    for (const Case& c : cases)
    {
        record->showResults = c.showResults;
        record->SetContours(c.contours, -1, -1);
        record->contour.filled = c.filled;
        record->showThickness = c.thickness;
        ASSERT_TRUE(state->ApplyPartAttributes(nullptr)) << c.what;
        EXPECT_EQ(Part(0).m_fringe.drawFringeColors, c.fringes) << c.what;
        EXPECT_EQ(Part(0).m_fringe.contourLines, c.lines) << c.what;
    }
    // A black record colour shows the library's default colour of the part index.
    record->showThickness = false;
    record->SetColor(0, 0, 0, -1, -1);
    record->showResults = false;
    ASSERT_TRUE(state->ApplyPartAttributes(nullptr));
    const PZDefaultColor c = PZGetDefaultColor(0);
    EXPECT_FLOAT_EQ(Part(0).m_material.ambientFront[0], c.r / 255.0f);
    EXPECT_FLOAT_EQ(Part(0).m_material.ambientFront[1], c.g / 255.0f);
    record->SetColor(255, 0, 0, -1, -1);
    ASSERT_TRUE(state->ApplyPartAttributes(nullptr));
    EXPECT_FLOAT_EQ(Part(0).m_material.ambientFront[0], 1.0f);
    EXPECT_FLOAT_EQ(Part(0).m_material.ambientFront[1], 0.0f);
    // Label budget and beam width reach the frame set and parts.
    record->labels.filterLabels = false;
    record->beamWidth = 5;
    ASSERT_TRUE(state->ApplyPartAttributes(nullptr));
    EXPECT_EQ(Shown()->GetAttributes().m_maxNumLabelsToDraw, 100000000);
    EXPECT_EQ(Part(0).m_general.polygonLineWidth, 5);
}

TEST_F(DisplayStateTest, ResultSelectionByPosition)
{
    const int nodal = PackResultKey(caseId, 3, 15, 0);
    const int points = PackResultKey(caseId, 0, 1, 6);
    ASSERT_GE(LoadNodeScalar(nodal), 0);
    // A key whose case differs from the given case is refused.
    EXPECT_FALSE(state->ApplyResultSelection(caseId + 1, nodal, false));
    EXPECT_EQ(record->resultKey, -1);

    // Result points switch values on automatically; the nodal result after them switches them
    // off again.
    ASSERT_TRUE(state->ApplyResultSelection(caseId, points, false));
    EXPECT_EQ(record->resultKey, points);
    EXPECT_TRUE(record->showResults);
    EXPECT_TRUE(record->showValues);
    EXPECT_TRUE(state->valuesAutoEnabled);
    EXPECT_EQ(Shown()->GetFrameGenerator()->GetFringeResultID(), PZIntPair(-1, -1));
    ASSERT_TRUE(state->ApplyResultSelection(caseId, nodal, false));
    EXPECT_FALSE(record->showValues);
    EXPECT_FALSE(state->valuesAutoEnabled);
    EXPECT_TRUE(record->GetContours(-1));

    // Values the user switched on stay on.
    record->showValues = true;
    ASSERT_TRUE(state->ApplyResultSelection(caseId, points, false));
    ASSERT_TRUE(state->ApplyResultSelection(caseId, nodal, false));
    EXPECT_TRUE(record->showValues);

    // With "SCANINDEX with result labels" the companion of the same case and position is added.
    const int scan = PackResultKey(caseId, 0, 10, 60);
    const int scanId = LoadNodeScalar(scan);
    const int pointId = manager->GetKeyTable(PZYarroDatabaseManager::kScalarResults).FindOrAdd(points, kViewport);
    record->labels.showScanIndex = true;
    ASSERT_TRUE(state->ApplyResultSelection(caseId, points, false));
    const PZIntPairArray& elements = Shown()->GetFrameGenerator()->GetElementResultIDs();
    ASSERT_EQ(elements.GetCount(), 2);
    EXPECT_EQ(elements.Get(0), PZIntPair(pointId, -1));
    EXPECT_EQ(elements.Get(1), PZIntPair(scanId, -1));
}

TEST_F(DisplayStateTest, AutomaticDeformationScaleTakenOnce)
{
    const int key = PackResultKey(caseId, 3, 15, 0);
    ASSERT_GE(LoadNodeScalar(key), 0);
    ASSERT_GE(LoadDisplacements(0.5f), 0);
    record->SetDeformed(true, -1, -1);
    record->automaticDeformationScale = true;
    record->automaticScaleFraction = 0.1f;
    ASSERT_TRUE(state->ApplyResultSelection(caseId, key, false));
    ASSERT_TRUE(CanDeform(*record, manager.get()));
    EXPECT_FALSE(record->automaticDeformationScale);
    // Largest box edge 1, largest displacement 0.5: 0.1 x 1 / 0.5.
    EXPECT_NEAR(record->deformationScale, 0.2f, 1e-5f);
    record->deformationScale = 3.0f;
    ASSERT_TRUE(state->ApplyScaling(false));
    EXPECT_FLOAT_EQ(record->deformationScale, 3.0f);
    EXPECT_TRUE(Part(0).m_general.displacements);
}

TEST_F(DisplayStateTest, ScanIndexLabelTexts)
{
    const int key = PackResultKey(caseId, 3, 15, 0);
    ASSERT_GE(LoadNodeScalar(key, 0.5f), 0);
    auto* model = dynamic_cast<HYDataFEMModel*>(FEM());
    ASSERT_NE(model, nullptr);
    // The selection empties texts nobody shows; the loader fills them for the selected result.
    ASSERT_TRUE(state->ApplyResultSelection(caseId, key, false));
    PZStringArray& texts = model->BeginLabelledResult(HY_LABEL_NODES, kNodes, false, key, PZString("t"));
    for (int i = 0; i < kNodes; ++i)
        texts.AddGrow(PZString::FromFormat("Run 1, Result case %d, SCANINDEX %d", caseId, i));
    state->UpdateResultLabels(Shown(), record->labels, true);
    ASSERT_EQ(model->GetLabelTexts().GetCount(), kNodes);
    EXPECT_EQ(std::string(~model->GetLabelTexts()[2]), std::string(~PZString::FromFormat(
                                                           "Run 1, Result case %d, SCANINDEX 2", caseId)));
    record->labels.showScanIndex = true;
    state->UpdateResultLabels(Shown(), record->labels, false);
    EXPECT_EQ(std::string(~model->GetLabelTexts()[2]),
              std::string(~PZString::FromFormat("2.5 (Run 1, Result case %d, SCANINDEX 2)", caseId)));
    // Beyond the values: "N/A".
    texts.AddGrow(PZString("Run 1, Result case 1, X"));
    state->UpdateResultLabels(Shown(), record->labels, false);
    EXPECT_EQ(std::string(~model->GetLabelTexts()[kNodes]), "N/A (Run 1, Result case 1, X)");
    // Without SCANINDEX labels the texts are emptied.
    record->labels.showScanIndex = false;
    state->UpdateResultLabels(Shown(), record->labels, false);
    EXPECT_EQ(model->GetResultTexts().GetCount(), 0);
}

TEST_F(DisplayStateTest, BlackAndWhite)
{
    PZDataPartElementResult* result = CreateResultPointResult(FEM(), 2000020);
    ASSERT_NE(result, nullptr);
    const PZubyte cyan[3] = {0, 255, 255};
    result->SetColor(cyan);
    record->SetColor(200, 100, 50, -1, -1);
    ASSERT_TRUE(state->ApplyPartAttributes(nullptr));
    ASSERT_TRUE(record->SetBlackAndWhite(true, View()));
    EXPECT_TRUE(record->GetBlackText());
    PZubyte rgb[3];
    result->GetColor(rgb);
    EXPECT_EQ(rgb[0], 0);
    EXPECT_EQ(record->labels.backgroundTop, PZColorByte(255, 255, 255));
    const uint8_t grey = uint8_t(0.2125f * 200 + 0.7154f * 100 + 0.0721f * 50);
    EXPECT_EQ(record->GetColor(0), PZColorByte(grey, grey, grey));
    // On again: nothing changes (the saved colours stay the first ones).
    ASSERT_TRUE(record->SetBlackAndWhite(true, View()));
    ASSERT_TRUE(record->SetBlackAndWhite(false, View()));
    EXPECT_EQ(record->GetColor(0), PZColorByte(200, 100, 50));
    result->GetColor(rgb);
    EXPECT_EQ(PZColorByte(rgb[0], rgb[1], rgb[2]), PZColorByte(0, 255, 255));
    EXPECT_EQ(record->labels.backgroundTop, PZColorByte(0, 0, 0));

    // Off after the part count changed keeps the grey parts.
    ASSERT_TRUE(record->SetBlackAndWhite(true, View()));
    record->ResizePartArrays(record->GetPartCount() + 1);
    ASSERT_TRUE(record->SetBlackAndWhite(false, View()));
    EXPECT_EQ(record->GetColor(0), PZColorByte(grey, grey, grey));

    // The greys of the three result colours.
    const PZubyte colors[3][3] = {{0, 255, 255}, {255, 0, 255}, {255, 255, 0}};
    const int greys[3] = {0, 115, 180};
    for (int k = 0; k < 3; ++k)
    {
        result->SetColor(colors[k]);
        ASSERT_TRUE(record->SetBlackAndWhite(true, View()));
        result->GetColor(rgb);
        EXPECT_EQ(rgb[0], greys[k]);
        ASSERT_TRUE(record->SetBlackAndWhite(false, View()));
    }

    // Under filled fringes the record's own colours and alpha come back.
    const int key = PackResultKey(caseId, 3, 15, 0);
    ASSERT_GE(LoadNodeScalar(key), 0);
    ASSERT_TRUE(state->ApplyResultSelection(caseId, key, false));
    ASSERT_TRUE(record->ShowsFilledFringes());
    record->SetColor(10, 20, 30, -1, -1);
    record->SetAlpha(178, -1, -1);
    ASSERT_TRUE(record->SetBlackAndWhite(true, View()));
    ASSERT_TRUE(record->SetBlackAndWhite(false, View()));
    EXPECT_EQ(record->GetColor(0), PZColorByte(10, 20, 30));
    EXPECT_EQ(record->GetAlpha(0), 178);
}

TEST_F(DisplayStateTest, ResultLegendGetsTheRange)
{
    const int key = PackResultKey(caseId, 3, 15, 0);
    ASSERT_GE(LoadNodeScalar(key), 0);
    record->contour.mode = 1;
    record->contour.autoCount = 3;
    ASSERT_TRUE(state->ApplyResultSelection(caseId, key, false));
    PZColorLegend* legend = Shown()->GetColorLegend(0, PZIntPair(-1, -1));
    ASSERT_NE(legend, nullptr);
    EXPECT_EQ(std::string(~legend->GetDescription()), "Contours");
    EXPECT_FLOAT_EQ(legend->GetRange().min, 0.0f);
    EXPECT_FLOAT_EQ(legend->GetRange().max, float(kNodes - 1));
    EXPECT_EQ(legend->GetNumLevels(), 4);
    EXPECT_EQ(legend->GetAboveColor(), PZColorByte(128, 0, 128));
}

// The information box names the program's "debug" switch and its software renderer as the
// application services report them (the shell link answers from the command line).
TEST_F(DisplayStateTest, InfoBoxNamesDebugModeAndSoftwareRenderer)
{
    struct Switches : YarroServicesRecorder
    {
        bool debug = false, software = false;
        bool IsDebugMode() override { return debug; }
        bool IsSoftwareRendering() override { return software; }
    } services;
    PZInfoBox& box = View()->GetViewSettings().GetInfoBox();
    ASSERT_TRUE(state->UpdateInfoBox(nullptr));
    EXPECT_FALSE(Has(Lines(box), "Debug mode"));

    services.debug = true;
    ASSERT_TRUE(state->UpdateInfoBox(nullptr));
    EXPECT_TRUE(Has(Lines(box), "Debug mode"));
    EXPECT_FALSE(Has(Lines(box), "Software renderer"));

    services.software = true;
    ASSERT_TRUE(state->UpdateInfoBox(nullptr));
    EXPECT_TRUE(Has(Lines(box), "Debug mode"));
    EXPECT_TRUE(Has(Lines(box), "Software renderer"));
}

TEST_F(DisplayStateTest, InfoBoxLines)
{
    PZInfoBox& box = View()->GetViewSettings().GetInfoBox();
    record->infoBox.showName = false;
    ASSERT_TRUE(state->UpdateInfoBox(nullptr));
    std::vector<std::string> lines = Lines(box);
    EXPECT_TRUE(Has(lines, "Model Undeformed"));
    EXPECT_FALSE(Has(lines, "Viewport 1"));   // layout one, viewport 1 active
    EXPECT_TRUE(box.GetUserMode());

    // Another viewport active in the same layout names the viewport.
    state->MakeViewportActive(2);
    ASSERT_TRUE(state->UpdateInfoBox(View()));
    EXPECT_TRUE(Has(Lines(box), "Viewport 1"));
    state->MakeViewportActive(1);

    // Labels.
    record->labels.nodeLabels = true;
    ASSERT_TRUE(state->UpdateInfoBox(nullptr));
    EXPECT_TRUE(Has(Lines(box), "Showing max 10000 labels"));

    // A deformed display.
    ASSERT_GE(LoadNodeScalar(PackResultKey(caseId, 3, 15, 0)), 0);
    ASSERT_GE(LoadDisplacements(0.5f), 0);
    record->SetDeformed(true, -1, -1);
    record->automaticDeformationScale = false;
    record->deformationScale = 12.5f;
    ASSERT_TRUE(state->ApplyResultSelection(caseId, PackResultKey(caseId, 3, 15, 0), false));
    EXPECT_TRUE(Has(Lines(box), "Model Deformed (12.5)"));

    // With the box off the decorations still follow the flags.
    record->infoBox.showInfoBox = false;
    record->infoBox.showModelAxes = true;
    record->infoBox.showLegend = false;
    ASSERT_TRUE(state->UpdateInfoBox(nullptr));
    EXPECT_FALSE(box.GetShow());
    EXPECT_TRUE(Lines(box).empty());
    EXPECT_FALSE(View()->GetViewSettings().GetShowLegend());
    EXPECT_TRUE(View()->GetViewSettings().GetAxisCross().GetShowFixed());
    ASSERT_NE(View()->GetNavigationCube(), nullptr);
    EXPECT_EQ(View()->GetNavigationCube()->GetAnchor(), PZNavigationCube::TOP_RIGHT);
    record->infoBox.showModelAxes = false;
    ASSERT_TRUE(state->UpdateInfoBox(nullptr));
    EXPECT_EQ(View()->GetNavigationCube()->GetAnchor(), PZNavigationCube::BOTTOM_LEFT);
}

// The fringes of a selected result reach the picture: a small off-screen view of the grid after
// the selection, compared with its reference.
TEST_F(DisplayStateTest, SelectedResultReachesThePicture)
{
    constexpr int kWidth = 64, kHeight = 48;
    PZRenderContextWin gl;
    if (!gl.CreatePBuffer(nullptr, nullptr, kWidth, kHeight))
        GTEST_SKIP() << "no off-screen OpenGL context";
    gl.SetAutoDelete(false);
    PZView* view = View();
    view->GetDrawContext()->SetRenderContext(&gl);
    view->SetViewport(0, 0, kWidth, kHeight);
    const int key = PackResultKey(caseId, 3, 15, 0);
    ASSERT_GE(LoadNodeScalar(key), 0);
    record->infoBox.showInfoBox = false;
    record->infoBox.showNavigationCube = false;
    record->infoBox.showLegend = false;
    record->contour.autoCount = 4;
    ASSERT_TRUE(state->ApplyResultSelection(caseId, key, false));
    ASSERT_TRUE(state->ApplyViewSettings(view));
    view->SetAutoClip(true);
    view->GetNavigationHandler()->LookAt(PZVector(2.5f, -1.5f, 2.0f), PZVector(0.5f, 0.5f, 0.5f), PZVector(0, 0, 1));
    ASSERT_TRUE(view->Draw(true, false));
    EXPECT_TRUE(reference_image::MatchesReference("display_state_fringes", kWidth, kHeight, "commands"));
    view->GetDrawContext()->ReleaseRenderContext();
}

// Principal stress vectors: P2 at 0.6 and P3 at 0.36 of the P1 scale, all alike when the
// vectors are scaled by their values.
TEST_F(DisplayStateTest, PrincipalVectorScales)
{
    const int components[3] = {64, 65, 66};
    int ids[3];
    for (int c = 0; c < 3; ++c)
    {
        ids[c] = manager->GetKeyTable(PZYarroDatabaseManager::kScalarResults)
                     .FindOrAdd(PackResultKey(caseId, 0, 10, components[c]), kViewport);
        ASSERT_NE(CreateElementVectorResult(FEM(), ids[c]), nullptr);
    }
    const int key = PackResultKey(caseId, 2, 2, 20);
    ASSERT_GE(LoadNodeScalar(key), 0);
    record->SetVectors(true, -1, -1);
    record->vectorScaling.automaticScale = false;
    record->vectorScaling.scale = 2.0f;
    auto scales = [&] {
        std::vector<float> found(3, -1.0f);
        PZPart* part = Shown()->GetFrame(0)->GetPart(0);
        for (int e = 0; part && e < part->GetNumElementResults(); ++e)
            for (int c = 0; c < 3; ++c)
                if (part->GetElementResult(e)->GetResultID() == PZIntPair(ids[c], -1))
                    found[c] = part->GetElementResult(e)->GetScale();
        return found;
    };
    ASSERT_TRUE(state->ApplyResultSelection(caseId, key, false));
    std::vector<float> found = scales();
    EXPECT_FLOAT_EQ(found[0], 2.0f);
    EXPECT_FLOAT_EQ(found[1], 1.2f);
    EXPECT_FLOAT_EQ(found[2], 0.72f);
    record->evaluation.scalePrincipalVectors = true;
    ASSERT_TRUE(state->ApplyScaling(false));
    found = scales();
    EXPECT_FLOAT_EQ(found[1], 2.0f);
    EXPECT_FLOAT_EQ(found[2], 2.0f);
}

// The set line of the info box from the frame generator's visible sets (the entry -1 left out)
// or the record's active set, and the set list of the database window.
TEST_F(DisplayStateTest, SetLinesAndSetList)
{
    PZDatabase* database = Shown()->GetDatabase();
    ASSERT_NE(database, nullptr);
    const int setId = PackSetID(firstLevel[0], 3);
    auto* set = new PZDataSet;
    set->SetID(setId);
    ASSERT_GE(database->GetSetManager()->AddSet(set), 0);
    auto* info = new PZDataSetInfo;
    info->m_iID = setId;
    info->m_sName = PZString("A");
    ASSERT_GE(database->GetMetaData()->m_apSetInfo.Add(info), 0);

    PZIntArray visible;
    visible.AddGrow(setId);
    visible.AddGrow(-1);
    Shown()->GetFrameGenerator()->SetVisibleSetIDs(visible);
    record->infoBox.showName = false;
    PZInfoBox& box = View()->GetViewSettings().GetInfoBox();
    ASSERT_TRUE(state->UpdateInfoBox(nullptr));
    EXPECT_TRUE(Has(Lines(box), "{{WRAP 2}}Active sets: A"));
    record->setIndex = setId;
    ASSERT_TRUE(state->UpdateInfoBox(nullptr));
    EXPECT_TRUE(Has(Lines(box), "Active set: A"));
    Shown()->GetFrameGenerator()->SetSetMode(2);
    ASSERT_TRUE(state->UpdateInfoBox(nullptr));
    EXPECT_TRUE(Has(Lines(box), "Complement of A"));

    ASSERT_TRUE(state->FillElementSetList());
    ASSERT_EQ(state->GetElementSetList().GetCount(), 1);
    EXPECT_EQ(std::string(~state->GetElementSetList().GetEntry(0)->numberedName), "1: A");
}

// The forms that are handed a database act on the one the state was built for and refuse any
// other: a state must never fill its lists or push its records from a database they do not
// describe.
TEST_F(DisplayStateTest, FormsNamingTheDatabaseActOnlyOnTheOneShown)
{
    const int nodal = PackResultKey(caseId, 3, 15, 0);
    ASSERT_GE(LoadNodeScalar(nodal), 0);
    EXPECT_EQ(state->GetActiveModelId(nullptr), -1);
    EXPECT_EQ(state->GetActiveModelId(manager.get()), 1);

    state->GetResultCaseList().RemoveAll();
    EXPECT_FALSE(state->FillResultCaseList(nullptr));
    EXPECT_EQ(state->GetResultCaseList().GetNumRuns(), 0);
    EXPECT_TRUE(state->FillResultCaseList(manager.get()));
    EXPECT_GT(state->GetResultCaseList().GetNumRuns(), 0);

    EXPECT_FALSE(state->ApplyResultSelection(nullptr, caseId, nodal, false));
    EXPECT_EQ(record->resultKey, -1);
    EXPECT_EQ(Shown()->GetFrameGenerator()->GetFringeResultID(), PZIntPair(-1, -1));
    ASSERT_TRUE(state->ApplyResultSelection(manager.get(), caseId, nodal, false));
    EXPECT_EQ(record->resultKey, nodal);
}

// A state built without a database (the settings' defaults) fills nothing.
TEST(DisplayStateOrder, WithoutADatabaseNothingIsFilled)
{
    PZYarroDisplayState state;
    EXPECT_FALSE(state.FillModelList());
    EXPECT_EQ(state.GetActiveModelId(), -1);
}
