// Loading the active viewport's result and the animation frame states, over the reader double
// of the loader tests (model 1 over first-level model 2; case 1 real with stresses, nodal
// displacements and a generic value; case 3 complex with (value, value / 2) nodal pairs).
#include "postprocessor/access/PZYarroApplicationServices.h"
#include "postprocessor/access/ResultKeys.h"
#include "postprocessor/database/PZYarroDatabaseManager.h"
#include "postprocessor/access/PZYarroEvaluationSettings.h"
#include "postprocessor/access/PZYarroModel.h"
#include "postprocessor/access/PZYarroResultCase.h"
#include "postprocessor/database/PZYarroDisplayState.h"
#include "postprocessor/database/PZYarroViewAttributes.h"
#include "API/view/PZOAPIInstance.h"
#include "API/view/PZODisplayManager.h"
#include "API/core/PZOStringArray.h"
#include "API/view/PZOViewManager.h"
#include "API/data/PZODataFEMGeometry.h"
#include "API/data/PZODataFEMModel.h"
#include "API/data/PZODataFEMPart.h"
#include "API/data/PZOGeometryRecords.h"
#include "API/data/PZODataManager.h"
#include "API/data/PZODataMetaData.h"
#include "API/data/PZODataResults.h"
#include "API/data/PZODataState.h"
#include "API/data/PZODatabase.h"
#include "API/display/PZOFrameGenerator.h"
#include "API/display/PZOFrameSet.h"
#include "postprocessor/results/PZYarroKeyTable.h"
#include "tests/support/results_reader_access.h"
#include "tools/pzf_grid_model.h"
#include "API/view/PZOView.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace
{

int CaseOf(int key)
{
    int c = -1, p, a, k;
    UnpackResultKey(key, &c, &p, &a, &k);
    return c;
}

// Keeps the error lines instead of printing them.
class CapturedErrors : public PZYarroApplicationServices
{
public:
    void ShowErrorMessage(const PZString& text) override { lines.push_back(~text); }
    std::vector<std::string> lines;
};

class ResultLoading : public ::testing::Test
{
protected:
    void SetUp() override
    {
        previous = InstallApplicationServices(&errors);
        instance = PZAPIInitTrovikAPI();
        ASSERT_NE(instance, nullptr);
        views = instance->GetDisplayManager()->GetViewManager();
        ASSERT_GE(views->AddView(new PZView(1)), 0);
        ASSERT_GE(views->AddView(new PZView(2)), 0);
        access = new ReaderAccess;
        access->firstLevelModels = FirstLevelModels();
        double_ = access;
        manager = std::make_unique<PZYarroDatabaseManager>();
        manager->SetAccessFactory([this](int, int) -> PZYarroDBAccess* {
            PZYarroDBAccess* made = access;
            access = nullptr;
            return made;
        });
        std::string pattern = (std::filesystem::temp_directory_path() / "hesko-loading-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        PZStringArray files;
        files.AddGrow((folder + "/R1.HIN").c_str());
        ASSERT_TRUE(manager->Open(files, 0));
        views->SetActiveViewByID(1, false);
        ASSERT_TRUE(manager->SelectModel(FirstLevelModels() > 1 ? 1 : 2));
    }
    virtual int FirstLevelModels() const { return 1; }
    void TearDown() override
    {
        manager.reset();
        delete access;
        PZAPIExitTrovikAPI();
        InstallApplicationServices(previous);
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    PZDataFEMModel* FEM(int state = kYarroStaticStateId) { return GetDatabaseStateObject(state, 2); }
    int NodeCount() { return FEM()->GetGeometry()->GetPart(0)->GetNumNodes(); }
    std::vector<float> Values(int key, int state = kYarroStaticStateId, int viewport = 1)
    {
        PZDataFEMModel* fem = FEM(state);
        PZDataScalarResult* result =
            fem ? fem->GetScalarResultByID(PZIntPair(manager->FindResultId(key, viewport), -1)) : nullptr;
        if (!result)
            return {};
        const PZFloatArray& v = *result->GetPartResult(0)->GetValues();
        return std::vector<float>(v.GetData(), v.GetData() + v.GetCount());
    }
    PZYarroViewAttributes* Record(int viewport = 1)
    {
        return GetViewportRecord(manager->GetDisplayState(), viewport);
    }
    // Loads the key with its case into the active viewport and makes it the viewport's shown
    // result, as selecting the case and then the result does.
    void Show(int key)
    {
        ASSERT_TRUE(manager->LoadViewResult(CaseOf(key), key, settings));
        Record(views->GetActiveView()->GetViewID())->resultKey = key;
    }
    PZFrameGenerator* Generator(int viewport = 1)
    {
        return views->GetViewByID(viewport)->GetCurrentFrameSet()->GetFrameGenerator();
    }
    std::string StateName(int state)
    {
        const PZDataStateInfo* info =
            PZAPIGetDataManager()->GetDatabase(0)->GetMetaData()->m_apStateInfo.GetByID(state);
        return info ? ~info->m_sName : "<none>";
    }
    float Y(int node) const { return double_->displacements[size_t(6 * node + 1)]; }

    std::string folder;
    CapturedErrors errors;
    PZYarroApplicationServices* previous = nullptr;
    PZTrovikAPIInstance* instance = nullptr;
    PZViewManager* views = nullptr;
    ReaderAccess* access = nullptr;
    ReaderAccess* double_ = nullptr;
    std::unique_ptr<PZYarroDatabaseManager> manager;
    PZYarroEvaluationSettings settings;
};

const int kGenericNodes = PackResultKey(1, 3, 15, 0);
const int kDisplacementY = PackResultKey(1, 3, 7, kDispX + 1);
const int kComplexY = PackResultKey(3, 3, 7, kDispX + 1);

TEST_F(ResultLoading, GenericNodeScalarArrivesUnderTableOnesIdentifier)
{
    Show(kGenericNodes);
    const int id = manager->FindResultId(kGenericNodes, 1);
    ASSERT_GE(id, 0);
    const std::vector<float> values = Values(kGenericNodes);
    ASSERT_EQ(int(values.size()), NodeCount());
    for (int i = 0; i < NodeCount(); ++i)
        EXPECT_EQ(values[size_t(i)], i == 1 ? kUndefined : float(i)) << i;
    EXPECT_TRUE(errors.lines.empty());
}

TEST_F(ResultLoading, LoadViewResultCases)
{
    struct Row
    {
        const char* what;
        int caseId, key;
        bool result;
        int scalarsMade;
    };
    const Row rows[] = {
        {"nothing asked", -1, -1, true, 0},
        {"vector component with the key's case", -1, PackResultKey(1, 3, 7, 93), true, 0},
        {"key of another case", 3, kGenericNodes, false, 0},
        {"G-FORCE at nodes has no loader", -1, PackResultKey(1, 3, 4, kNX), true, 0},
        {"generic node values", -1, kGenericNodes, true, 1},
        {"the same key again reuses its identifier", -1, kGenericNodes, true, 0},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        const int before = manager->GetKeyTable(PZYarroDatabaseManager::kScalarResults).GetCount();
        manager->SetViewportSetScope(1, 2);
        EXPECT_EQ(manager->LoadViewResult(row.caseId, row.key, settings), row.result);
        EXPECT_EQ(manager->GetKeyTable(PZYarroDatabaseManager::kScalarResults).GetCount() - before, row.scalarsMade);
        if (row.scalarsMade)
        {
            EXPECT_EQ(manager->GetViewportSetScope(1), 0);   // reset, and no set shown
        }
    }
    // A case brings its displacements along.
    ASSERT_TRUE(manager->LoadViewResult(1, -1, settings));
    EXPECT_GE(manager->FindDisplacementResultId(1, 1), 0);
    // Without a frame set in the active view nothing can be loaded.
    views->SetActiveViewByID(2, false);
    EXPECT_FALSE(manager->LoadViewResult(-1, kGenericNodes, settings));
    EXPECT_TRUE(errors.lines.empty());
}

TEST_F(ResultLoading, ScanCaseBringsItsScanIndexAlong)
{
    // The case claims a SCANINDEX at the key's position: it is loaded with the result, and its
    // failure (a database case has no stored scan) makes the load false.
    manager->GetModel(2)->FindResultCase(1)->SetAvailable(2, 10, 60, true);
    const int key = PackResultKey(1, 2, 1, 6);
    EXPECT_FALSE(manager->LoadViewResult(-1, key, settings));
    EXPECT_GE(manager->FindResultId(key, 1), 0);
    ASSERT_EQ(errors.lines.size(), 1u);
    EXPECT_NE(errors.lines[0].find("MISC SCANINDEX"), std::string::npos) << errors.lines[0];
}

TEST_F(ResultLoading, AReaderFailureIsReportedOnceAndMakesTheLoadFalse)
{
    double_->failNodal = true;
    EXPECT_FALSE(manager->LoadViewResult(-1, kDisplacementY, settings));
    ASSERT_EQ(errors.lines.size(), 1u);
    EXPECT_NE(errors.lines[0].find(~manager->GetModel(2)->GetName()), std::string::npos) << errors.lines[0];
    EXPECT_NE(errors.lines[0].find("DISPLACEMENT"), std::string::npos) << errors.lines[0];
    // The loop goes on after a failure: with the case, the transformation is still loaded.
    errors.lines.clear();
    const float matrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1};
    ASSERT_TRUE(manager->GetModel(2)->FindResultCase(1)->SetTransformation(matrix));
    EXPECT_FALSE(manager->LoadViewResult(1, kDisplacementY, settings));
    EXPECT_EQ(errors.lines.size(), 2u);   // the result and the displacements
    EXPECT_NE(FEM()->GetTransformationsByID(manager->FindTransformationResultId(1, 1)), nullptr);
    // A case the key does not carry is refused by the dispatcher without a message.
    PZIntArray firstLevel;
    firstLevel.AddGrow(2);
    errors.lines.clear();
    EXPECT_FALSE(manager->LoadResult(kYarroStaticStateId, 2, firstLevel, 3, kDisplacementY, 1, settings, -1, 1.0f));
    EXPECT_TRUE(errors.lines.empty());
}

// The top model over three alike first-level models 2, 3 and 4.
class ThreeModelLoading : public ResultLoading
{
protected:
    int FirstLevelModels() const override { return 3; }
};

TEST_F(ThreeModelLoading, EachModelIsLoadedAndAFailureInOneNamesIt)
{
    const int key = PackResultKey(1, 3, 7, kDispX);
    ASSERT_TRUE(manager->LoadViewResult(1, key, settings));
    const int id = manager->FindResultId(key, 1);
    ASSERT_GE(id, 0);
    for (int model : {2, 3, 4})
    {
        EXPECT_NE(GetDatabaseStateObject(kYarroStaticStateId, model)->GetScalarResultByID(PZIntPair(id, -1)), nullptr)
            << model;
    }
    EXPECT_TRUE(errors.lines.empty());

    // Model 3's reads fail: false, one line naming it, the two others loaded.
    double_->failNodalModel = 3;
    const int other = PackResultKey(1, 3, 7, kDispX + 2);
    EXPECT_FALSE(manager->LoadViewResult(-1, other, settings));
    ASSERT_EQ(errors.lines.size(), 1u);
    EXPECT_NE(errors.lines[0].find(~manager->GetModel(3)->GetName()), std::string::npos) << errors.lines[0];
    const int otherId = manager->FindResultId(other, 1);
    for (int model : {2, 4})
    {
        const PZDataScalarResult* result =
            GetDatabaseStateObject(kYarroStaticStateId, model)->GetScalarResultByID(PZIntPair(otherId, -1));
        ASSERT_NE(result, nullptr) << model;
        EXPECT_EQ((*result->GetPartResult(0)->GetValues())[0], double_->displacements[2]) << model;
    }
}

TEST_F(ResultLoading, PhaseSweepEvaluatesTheCaseAtEachAngle)
{
    Show(kComplexY);
    PZFloatArray angles;
    for (int degrees = 0; degrees <= 360; degrees += 10)
        angles.AddGrow(float(degrees) * 3.1415927f / 180.0f);
    ASSERT_TRUE(manager->SetupFrequencyAnimation(1, angles, settings));
    const PZIntArray& states = Generator()->GetStateIDs();
    ASSERT_EQ(states.GetCount(), 37);
    for (int i = 0; i < states.GetCount(); ++i)
    {
        char name[64];
        std::snprintf(name, sizeof name, "%12g deg", double(angles[i] * 180.0f / 3.1415927f));
        EXPECT_EQ(StateName(states[i]), name);
        PZYarroEvaluationSettings at = settings;
        at.linearKind = 0;
        at.phase = angles[i];
        const std::vector<float> values = Values(kComplexY, states[i]);
        ASSERT_EQ(int(values.size()), NodeCount());
        for (int n = 0; n < NodeCount(); ++n)
            EXPECT_FLOAT_EQ(values[size_t(n)], EvaluateComplex(Y(n), 0.5f * Y(n), at)) << i << " " << n;
    }
    EXPECT_EQ(Record()->animationInfo.mode, 1);
    EXPECT_EQ(Record()->animationInfo.count, 37);
    EXPECT_FLOAT_EQ(Record()->animationInfo.toAngle, 360.0f);

    // A real case cannot be swept.
    Show(kDisplacementY);
    EXPECT_FALSE(manager->SetupFrequencyAnimation(1, angles, settings));
}

TEST_F(ResultLoading, CaseSequenceKeepsTheShownResultsIdentifiers)
{
    Show(kDisplacementY);
    PZIntArray cases;
    cases.AddGrow(3);
    cases.AddGrow(1);
    ASSERT_TRUE(manager->SetupCaseAnimation(1, cases, settings));
    const PZIntArray states = Generator()->GetStateIDs();
    ASSERT_EQ(states.GetCount(), 2);
    // Case 3 is complex: evaluated by the viewport's settings (real part by default).
    const std::vector<float> first = Values(kDisplacementY, states[0]);
    const std::vector<float> second = Values(kDisplacementY, states[1]);
    ASSERT_EQ(int(first.size()), NodeCount());
    ASSERT_EQ(int(second.size()), NodeCount());
    for (int n = 0; n < NodeCount(); ++n)
    {
        EXPECT_FLOAT_EQ(first[size_t(n)], EvaluateComplex(Y(n), 0.5f * Y(n), settings)) << n;
        EXPECT_FLOAT_EQ(second[size_t(n)], Y(n)) << n;
    }
    // Displacements of every frame sit under the shown case's identifier.
    const int displacements = manager->FindDisplacementResultId(1, 1);
    ASSERT_GE(displacements, 0);
    for (int i = 0; i < 2; ++i)
    {
        EXPECT_NE(FEM(states[i])->GetDisplacementsByID(displacements), nullptr) << i;
    }
    EXPECT_EQ(manager->FindDisplacementResultId(3, 1), -1);
    EXPECT_TRUE(Record()->noFrequency);
    EXPECT_EQ(Record()->animationInfo.mode, 2);

    // One case is not an animation.
    PZIntArray one;
    one.AddGrow(1);
    EXPECT_FALSE(manager->SetupCaseAnimation(1, one, settings));
}

// A case without displacements (case 2) gets no vectors and displaced nodes for every node, but
// keeps its identifier: an animation from it finds the frames' displacements by that, and the
// frame of a case with displacements carries them.
TEST_F(ResultLoading, CaseWithoutDisplacementsHoldsNoneButAnimatesWithThem)
{
    Show(PackResultKey(2, 3, 4, kNX));   // no loader: the case's displacements alone
    const int id = manager->FindDisplacementResultId(2, 1);
    ASSERT_GE(id, 0);
    EXPECT_EQ(FEM()->GetDisplacementsByID(id), nullptr);
    EXPECT_EQ(FEM()->GetVectorResultByID(PZIntPair(id, -1)), nullptr);
    PZIntArray cases;
    cases.AddGrow(2);
    cases.AddGrow(1);
    ASSERT_TRUE(manager->SetupCaseAnimation(1, cases, settings));
    EXPECT_TRUE(errors.lines.empty()) << errors.lines.front();
    const PZIntArray states = Generator()->GetStateIDs();
    ASSERT_EQ(states.GetCount(), 2);
    EXPECT_EQ(FEM(states[0])->GetDisplacementsByID(id), nullptr);
    const PZDataDisplacements* moved = FEM(states[1])->GetDisplacementsByID(id);
    ASSERT_NE(moved, nullptr);
    const PZNodes* displaced = moved->GetPart(0) ? moved->GetPart(0)->GetDisplacedNodes() : nullptr;
    ASSERT_NE(displaced, nullptr);
    const PZNodes* nodes = FEM()->GetGeometry()->GetPart(0)->GetNodes();
    EXPECT_FLOAT_EQ(displaced->GetCoordinates()[0].y - nodes->GetCoordinates()[0].y, Y(0));
}

TEST_F(ResultLoading, CaseFramesCarryFrequencyOrTimeReferences)
{
    manager->GetModel(2)->FindResultCase(3)->SetReferenceValue(2.0f * 3.1415927f * 50.0f);
    Show(kDisplacementY);
    PZIntArray cases;
    cases.AddGrow(3);
    cases.AddGrow(1);
    ASSERT_TRUE(manager->SetupCaseAnimation(1, cases, settings));
    const PZDataStateInfo* info = PZAPIGetDataManager()->GetDatabase(0)->GetMetaData()->m_apStateInfo.GetByID(
        Generator()->GetStateIDs()[0]);
    ASSERT_NE(info, nullptr);
    EXPECT_FLOAT_EQ(info->m_fRefValue, 50.0f);
    EXPECT_EQ(info->m_refType, REF_FREQUENCY);
    EXPECT_FALSE(Record()->noFrequency);
}

TEST_F(ResultLoading, ModeShapeFactorsFollowTheFloatAngle)
{
    const std::vector<float> four = PZYarroDatabaseManager::GetModeShapeFactors(4);
    ASSERT_EQ(four.size(), 4u);
    const float expected[4] = {0, 1, 0, -1};
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(four[size_t(i)], expected[i], 1e-6f) << i;
    // The count follows the float sum: after 7 steps of 51.428574 (11 of 32.727272) the angle
    // still stays below 360 by a rounding, so one more factor (near 0) follows.
    EXPECT_EQ(PZYarroDatabaseManager::GetModeShapeFactors(7).size(), 8u);
    EXPECT_EQ(PZYarroDatabaseManager::GetModeShapeFactors(11).size(), 12u);
    EXPECT_TRUE(PZYarroDatabaseManager::GetModeShapeFactors(1).empty());
    EXPECT_TRUE(PZYarroDatabaseManager::GetModeShapeFactors(2000000000).empty());
}

TEST_F(ResultLoading, ModeShapeScalesTheShownResultAndSharesTheGeometry)
{
    Show(kGenericNodes);
    ASSERT_TRUE(manager->SetupModeShapeAnimation(1, 4, settings));
    const PZIntArray states = Generator()->GetStateIDs();
    ASSERT_EQ(states.GetCount(), 4);
    const std::vector<float> factors = PZYarroDatabaseManager::GetModeShapeFactors(4);
    const std::vector<float> base = Values(kGenericNodes);
    for (int i = 0; i < 4; ++i)
    {
        const std::vector<float> values = Values(kGenericNodes, states[i]);
        ASSERT_EQ(values.size(), base.size());
        for (size_t n = 0; n < base.size(); ++n)
            EXPECT_EQ(values[n], base[n] == kUndefined ? kUndefined : base[n] * factors[size_t(i)]) << i << " " << n;
        // Nothing of the geometry is per frame.
        EXPECT_EQ(FEM(states[i])->GetGeometry(), FEM()->GetGeometry());
        EXPECT_EQ(FEM(states[i])->GetTransformationsByID(2), FEM()->GetTransformationsByID(2));
        EXPECT_EQ(FEM(states[i])->GetScalarResultByID(PZIntPair(kYarroShellThicknessResultId, -1)),
                  FEM()->GetScalarResultByID(PZIntPair(kYarroShellThicknessResultId, -1)));
        EXPECT_STREQ(StateName(states[i]).c_str(), ~PZString::FromFormat("Scaling sin(wt) = %12g", double(factors[size_t(i)])));
    }
    EXPECT_EQ(Record()->animationInfo.mode, 3);

    // A second setup reuses states 0..n-1 and clears them first.
    PZDataFEMModel* frame = FEM(states[0]);
    const int loaded = frame->GetNumScalarResults();
    frame->AddScalarResult(new PZDataScalarResult);
    ASSERT_TRUE(manager->SetupModeShapeAnimation(1, 4, settings));
    EXPECT_EQ(Generator()->GetStateIDs()[0], states[0]);
    EXPECT_EQ(FEM(states[0]), frame);
    EXPECT_EQ(frame->GetNumScalarResults(), loaded);
}

TEST_F(ResultLoading, LoadingEndsTheAnimationAndTwoViewportsUseTheirOwnStates)
{
    Show(kGenericNodes);
    ASSERT_TRUE(manager->SetupModeShapeAnimation(1, 4, settings));
    const PZIntArray first = Generator(1)->GetStateIDs();

    views->SetActiveViewByID(2, false);
    ASSERT_TRUE(manager->SelectModel(2));
    Show(kGenericNodes);
    ASSERT_TRUE(manager->SetupModeShapeAnimation(2, 4, settings));
    const PZIntArray second = Generator(2)->GetStateIDs();
    ASSERT_EQ(second.GetCount(), 4);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            EXPECT_NE(first[i], second[j]);

    views->SetActiveViewByID(1, false);
    ASSERT_EQ(views->GetViewByID(1)->GetCurrentFrameSet()->GetNumFrames(), 4);
    ASSERT_TRUE(manager->LoadViewResult(-1, kGenericNodes, settings));
    ASSERT_EQ(Generator(1)->GetStateIDs().GetCount(), 1);
    EXPECT_EQ(Generator(1)->GetStateIDs()[0], kYarroStaticStateId);
    EXPECT_EQ(views->GetViewByID(1)->GetAnimationControl()->GetCurrentAnimationFrameIndex(), 0);
    EXPECT_EQ(Record(1)->animationInfo.mode, 0);
    EXPECT_EQ(Record(1)->animationInfo.count, 0);
    EXPECT_EQ(Record(2)->animationInfo.mode, 3);
}

// The road on a real file: the grid generator's PZF (2 x 2 x 2 hexahedra, node scalar "stress"),
// opened, its model selected, the generic node scalar loaded into the static result state.
TEST(ResultLoadingRoad, GenericNodeScalarOfAPzfFile)
{
    std::string pattern = (std::filesystem::temp_directory_path() / "hesko-loadroad-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const std::string folder = pattern;
    constexpr int n = 2;
    PZFGridOptions options;
    options.n = n;
    options.path = folder + "/grid.pzf";
    std::string error;
    ASSERT_TRUE(PZFWriteGrid(options, &error)) << error;
    PZTrovikAPIInstance* instance = PZAPIInitTrovikAPI();
    ASSERT_NE(instance, nullptr);
    {
        PZViewManager* views = instance->GetDisplayManager()->GetViewManager();
        ASSERT_GE(views->AddView(new PZView(1)), 0);
        views->SetActiveViewByID(1, false);
        PZYarroDatabaseManager manager;
        PZStringArray files;
        files.AddGrow(options.path.c_str());
        ASSERT_TRUE(manager.Open(files, 2));
        ASSERT_TRUE(manager.SelectModel(1));
        PZIntArray firstLevel;
        ASSERT_TRUE(manager.GetFirstLevelModels(1, &firstLevel));
        ASSERT_EQ(firstLevel.GetCount(), 1);
        PZYarroResultCase* rc = nullptr;
        int component = -1;
        PZYarroModel* model = manager.GetModel(firstLevel[0]);
        for (int i = 0; i < model->GetResultCaseCount() && component < 0; ++i)
            for (int c = 0; c < 93 && component < 0; ++c)
                if (model->GetResultCase(i)->HasComponent(3, 15, c))
                    rc = model->GetResultCase(i), component = c;
        ASSERT_GE(component, 0);
        const int key = PackResultKey(rc->GetID(), 3, 15, component);
        PZYarroEvaluationSettings settings;
        ASSERT_TRUE(manager.LoadViewResult(-1, key, settings));
        ASSERT_TRUE(manager.SelectResult(2147483647, key, true));
        const int id = manager.FindResultId(key, 1);
        ASSERT_GE(id, 0);
        const PZDataScalarResult* result =
            GetDatabaseStateObject(kYarroStaticStateId, firstLevel[0])->GetScalarResultByID(PZIntPair(id, -1));
        ASSERT_NE(result, nullptr);
        std::vector<float> loaded(result->GetPartResult(0)->GetValues()->GetData(),
                                  result->GetPartResult(0)->GetValues()->GetData() +
                                      result->GetPartResult(0)->GetValues()->GetCount());
        // The file's values: the generator's field at every grid node, in any node order.
        std::vector<float> expected;
        for (int k = 0; k <= n; ++k)
            for (int j = 0; j <= n; ++j)
                for (int i = 0; i <= n; ++i)
                    expected.push_back(PZFGridStress(i, j, k, n));
        std::sort(loaded.begin(), loaded.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(loaded, expected);
        views->DeleteAllViews();
    }
    PZAPIExitTrovikAPI();
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

}  // namespace

namespace
{

// Sums and scans of the grid generator's PZF node scalar (the generic attribute at the nodes):
// the file's reader gives no nodal vectors of it, so both are refused and leave no case behind.
TEST(ResultLoadingRoad, NodalCombinationsOfAPzfFile)
{
    std::string pattern = (std::filesystem::temp_directory_path() / "hesko-combineroad-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const std::string folder = pattern;
    PZFGridOptions options;
    options.n = 2;
    options.states = 2;
    options.displacement = true;
    options.path = folder + "/grid.pzf";
    std::string error;
    ASSERT_TRUE(PZFWriteGrid(options, &error)) << error;
    PZTrovikAPIInstance* instance = PZAPIInitTrovikAPI();
    ASSERT_NE(instance, nullptr);
    {
        PZViewManager* views = instance->GetDisplayManager()->GetViewManager();
        ASSERT_GE(views->AddView(new PZView(1)), 0);
        views->SetActiveViewByID(1, false);
        PZYarroDatabaseManager manager;
        PZStringArray files;
        files.AddGrow(options.path.c_str());
        ASSERT_TRUE(manager.Open(files, 2));
        ASSERT_TRUE(manager.ScanModFile());
        manager.ComputeNextUserNumbers();
        ASSERT_TRUE(manager.SelectModel(1));
        PZIntArray firstLevel;
        ASSERT_TRUE(manager.GetFirstLevelModels(1, &firstLevel));
        PZYarroModel* model = manager.GetModel(firstLevel[0]);
        PZIntArray ids;
        ids.AddGrow(1);
        ids.AddGrow(2);
        PZFloatArray factors;
        factors.AddGrow(1.0f);
        factors.AddGrow(2.0f);
        // Both states offer the node scalar at the nodes, none of them a displacement.
        ASSERT_EQ(model->GetResultCaseCount(), 2);
        for (int i = 0; i < 2; ++i)
            ASSERT_TRUE(model->GetResultCase(i)->HasComponent(3, 15, 0)) << i;
        const int cases = model->GetResultCaseCount();
        EXPECT_FALSE(manager.CreateUserCombination(1, "G", 3, 15, 0, 0, 0.0f, ids, factors, false, 1));
        PZFloatArray phases;
        phases.SetValues(std::vector<float>{0.0f, 0.0f}.data(), 2);
        PZIntArray criteria;
        criteria.SetValues(std::vector<int>{0, 0}.data(), 2);
        EXPECT_FALSE(manager.CreateUserScan(1, "GS", 3, 15, 0, 5, ids, factors, phases, criteria, false));
        EXPECT_EQ(model->GetResultCaseCount(), cases);
        EXPECT_EQ(manager.FindCaseNumberByName(firstLevel[0], "G"), -1);
        EXPECT_EQ(manager.FindCaseNumberByName(firstLevel[0], "GS"), -1);
        // The store holds nothing of them either.
        ASSERT_TRUE(manager.ScanModFile());
        EXPECT_EQ(model->GetResultCaseCount(), cases);
        views->DeleteAllViews();
    }
    PZAPIExitTrovikAPI();
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

}  // namespace
