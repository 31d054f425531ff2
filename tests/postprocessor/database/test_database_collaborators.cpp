// The database manager's collaborators built on their own from the parts of a small database
// (support/DatabasePartsFixture.h), without a manager: the model tree lists what the reader
// gave, the static geometry builds the model into the library's static state, the result loader
// reads a case's values and loads them into that state (what the viewport's frame set shows),
// and the user case store numbers, builds and stores combinations, scans and vectors. Expected
// values are computed here from the access double's formulas and its model.
#include "postprocessor/access/PZYarroApplicationServices.h"
#include "postprocessor/access/PZYarroEvaluationSettings.h"
#include "postprocessor/access/PZYarroModel.h"
#include "postprocessor/access/PZYarroResultCase.h"
#include "postprocessor/access/PZYarroSet.h"
#include "postprocessor/access/ResultKeys.h"
#include "postprocessor/access/YarroResultNames.h"
#include "postprocessor/database/YarroResultLoader.h"
#include "postprocessor/database/YarroScanIndexTexts.h"
#include "postprocessor/database/YarroUserCaseStore.h"
#include "postprocessor/results/PZYarroKeyTable.h"
#include "API/core/PZOGeometricArrays.h"
#include "API/core/PZOStringArray.h"
#include "API/data/PZODataFEMGeometry.h"
#include "API/data/PZODataFEMModel.h"
#include "API/data/PZODataFEMPart.h"
#include "API/data/PZOGeometryRecords.h"
#include "API/data/PZODataResults.h"
#include "API/view/PZOAPIInstance.h"
#include "API/view/PZODisplayManager.h"
#include "API/view/PZOView.h"
#include "API/view/PZOViewManager.h"
#include "tests/support/DatabasePartsFixture.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{

class DatabaseCollaborators : public ::testing::Test
{
protected:
    void SetUp() override
    {
        instance = PZAPIInitTrovikAPI();
        ASSERT_NE(instance, nullptr);
        ASSERT_GE(instance->GetDisplayManager()->GetViewManager()->AddView(new PZView(1)), 0);
        instance->GetDisplayManager()->GetViewManager()->SetActiveViewByID(1, false);
        std::string pattern = (std::filesystem::temp_directory_path() / "hesko-collaborators-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
    }
    void TearDown() override
    {
        database.reset();
        PZAPIExitTrovikAPI();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    // The parts of the database in the test's folder, with first-level models 2, 3, ... under
    // model 1.
    void Open(int firstLevelModels = 1)
    {
        database = std::make_unique<DatabasePartsFixture>();
        database->access->firstLevelModels = firstLevelModels;
        ASSERT_TRUE(database->Open(folder + "/R1.HIN"));
    }
    static PZIntArray Ints(std::initializer_list<int> list)
    {
        PZIntArray a;
        for (int v : list)
            a.AddGrow(v);
        return a;
    }
    static PZFloatArray Floats(std::initializer_list<float> list)
    {
        PZFloatArray a;
        for (float v : list)
            a.AddGrow(v);
        return a;
    }
    static std::vector<int> Vector(const PZIntArray& a)
    {
        return std::vector<int>(a.GetData(), a.GetData() + a.GetCount());
    }

    // Loads the key into the static state's first-level model 2 for viewport 1, shown in the
    // view model, as the viewport's frame set shows it.
    bool Load(YarroResultLoader& loader, int key, float factor, int viewModelId = 2, int caseFilter = -1)
    {
        return loader.LoadResult(kYarroStaticStateId, viewModelId, Ints({2}), caseFilter, key, kViewport, settings, -1,
                                 factor);
    }
    static PZDataFEMModel* StaticModel() { return GetDatabaseStateObject(kYarroStaticStateId, 2); }
    // The values the library holds for the key (table 1's identifier).
    std::vector<float> Loaded(int key) const
    {
        const int id = database->keyTables.Get(YarroKeyTables::kScalarResults).Find(key, kViewport);
        const PZDataScalarResult* result =
            id < 0 || !StaticModel() ? nullptr : StaticModel()->GetScalarResultByID(PZIntPair(id, -1));
        if (!result || !result->GetPartResult(0) || !result->GetPartResult(0)->GetValues())
            return {};
        const PZFloatArray& values = *result->GetPartResult(0)->GetValues();
        return std::vector<float>(values.GetData(), values.GetData() + values.GetCount());
    }
    // The vectors the library holds under the identifier of the table's pair.
    std::vector<PZVector> LoadedVectors(YarroKeyTables::KeyTable table, int key) const
    {
        const int id = database->keyTables.Get(table).Find(key, kViewport);
        const PZDataVectorResult* result =
            id < 0 || !StaticModel() ? nullptr : StaticModel()->GetVectorResultByID(PZIntPair(id, -1));
        const PZVectorArray* vectors =
            result && result->GetPartResult(0) ? result->GetPartResult(0)->GetVectors() : nullptr;
        if (!vectors)
            return {};
        return std::vector<PZVector>(vectors->GetData(), vectors->GetData() + vectors->GetCount());
    }

    // --- expected values, from the double's model and value formulas ---
    // The point of the element's values at its k-th node: the family gives the eight values of
    // a quadrilateral around it (corner, mid-side node, next corner, ...), while its
    // connectivity lists the corners first; the other elements' values follow their nodes.
    int ValuePoint(int e, int k) const
    {
        static const int kAroundQuad8[8] = {0, 2, 4, 6, 1, 3, 5, 7};
        return shape.types[size_t(e)] == kQuad8Shell ? kAroundQuad8[k] : k;
    }
    // One value per element node in element order (the connectivity's), `at` given the element
    // and the point of its values; the beam has no stresses.
    std::vector<float> PerElementNode(const std::function<float(int e, int p)>& at) const
    {
        std::vector<float> out;
        for (size_t e = 0; e < shape.elements.size(); ++e)
            for (size_t k = 0; k < shape.elements[e].size(); ++k)
                out.push_back(shape.types[e] == kBeam ? kUndefined : at(int(e), ValuePoint(int(e), int(k))));
        return out;
    }
    // At every element node, the mean of the value over the element nodes of the stressed
    // elements meeting at that node.
    std::vector<float> AveragedAtNodes(const std::function<float(int e, int p)>& at) const
    {
        std::map<int, std::pair<double, int>> sums;
        for (size_t e = 0; e < shape.elements.size(); ++e)
            for (size_t k = 0; shape.types[e] != kBeam && k < shape.elements[e].size(); ++k)
            {
                auto& [sum, count] = sums[shape.elements[e][k]];
                sum += at(int(e), ValuePoint(int(e), int(k)));
                ++count;
            }
        std::vector<float> out;
        for (size_t e = 0; e < shape.elements.size(); ++e)
            for (size_t k = 0; k < shape.elements[e].size(); ++k)
            {
                const auto found = sums.find(shape.elements[e][k]);
                out.push_back(shape.types[e] == kBeam ? kUndefined : float(found->second.first / found->second.second));
            }
        return out;
    }
    // One value per element; the beam has no stresses.
    std::vector<float> PerElement(const std::function<float(int e)>& at) const
    {
        std::vector<float> out;
        for (size_t e = 0; e < shape.elements.size(); ++e)
            out.push_back(shape.types[e] == kBeam ? kUndefined : at(int(e)));
        return out;
    }
    static float VonMises(int c, int e, int p)
    {
        const double sx = Value(c, e, p, 0), sy = Value(c, e, p, 1), sz = Value(c, e, p, 2);
        const double txy = Value(c, e, p, 3), tyz = Value(c, e, p, 4), tzx = Value(c, e, p, 5);
        return float(std::sqrt(0.5 * ((sx - sy) * (sx - sy) + (sy - sz) * (sy - sz) + (sz - sx) * (sz - sx)) +
                               3.0 * (txy * txy + tyz * tyz + tzx * tzx)));
    }

    static void ExpectValues(const std::vector<float>& actual, const std::vector<float>& expected)
    {
        ASSERT_EQ(actual.size(), expected.size());
        for (size_t i = 0; i < actual.size(); ++i)
        {
            if (PZIsUndefined(expected[i]))
                EXPECT_TRUE(PZIsUndefined(actual[i])) << "slot " << i << ": " << actual[i];
            else
                EXPECT_NEAR(actual[i], expected[i], 1e-4f * std::max(1.0f, std::fabs(expected[i]))) << "slot " << i;
        }
    }

    static constexpr int kViewport = 1;
    std::string folder;
    PZTrovikAPIInstance* instance = nullptr;
    std::unique_ptr<DatabasePartsFixture> database;
    // The model the access double gives (the one the database holds).
    const UserCaseAccess shape;
    PZYarroEvaluationSettings settings;
};

TEST_F(DatabaseCollaborators, ModelTreeListsTheModelsAndCasesOfTheDatabase)
{
    Open(2);
    const YarroModelTree& tree = database->models;
    ASSERT_EQ(tree.GetModelCount(), 3);
    EXPECT_EQ(tree.GetModelAt(0)->GetID(), 1);
    for (int id : {1, 2, 3})
        EXPECT_EQ(tree.GetModelAt(tree.GetModelIndex(id))->GetID(), id) << id;
    EXPECT_EQ(tree.GetModel(4), nullptr);

    PZIntArray below;
    ASSERT_TRUE(tree.GetFirstLevelModels(1, &below));
    EXPECT_EQ(Vector(below), (std::vector<int>{2, 3}));
    below.SetCount(0);
    ASSERT_TRUE(tree.GetFirstLevelModels(3, &below));
    EXPECT_EQ(Vector(below), (std::vector<int>{3}));
    // Whether the second model is above the first.
    EXPECT_TRUE(tree.IsAncestor(3, 1));
    EXPECT_FALSE(tree.IsAncestor(1, 3));
    EXPECT_FALSE(tree.IsAncestor(3, 2));

    // Five cases in every first-level model, none in the top model; the top model finds a
    // case in the first first-level model below it that has it.
    for (int id : {2, 3})
        EXPECT_EQ(tree.GetModel(id)->GetResultCaseCount(), 5) << id;
    EXPECT_EQ(tree.GetModel(1)->GetResultCaseCount(), 0);
    PZYarroResultCase* complexCase = tree.GetResultCase(1, 4);
    ASSERT_NE(complexCase, nullptr);
    EXPECT_EQ(complexCase->GetModelId(), 2);
    EXPECT_TRUE(complexCase->IsComplex());
    EXPECT_EQ(tree.GetResultCase(1, 6), nullptr);
}

TEST_F(DatabaseCollaborators, ResultLoaderReadsACaseValuesTimesTheFactor)
{
    Open();
    YarroScanIndexTexts scanTexts(database->parts);
    YarroResultLoader loader(database->parts, scanTexts);
    const int nodeCount = database->models.GetModel(2)->GetNodeCount();
    ASSERT_EQ(nodeCount, int(UserCaseAccess().nodes.size()));

    YarroResultLoader::ResultRead read;
    read.viewModelId = read.modelId = 2;
    read.resultCase = database->models.GetResultCase(2, 1);
    ASSERT_NE(read.resultCase, nullptr);
    read.position = 3;
    read.attribute = kYarroGeneric;
    read.factor = 2.5f;
    PZYarroEvaluationSettings settings;
    read.settings = &settings;
    // Two slots more than the reader gives: they stay undefined rather than keep old values.
    PZFloatArray values;
    values.Resize(nodeCount + 2, -1, true);
    for (int i = 0; i < values.GetCount(); ++i)
        values[i] = 99.0f;
    YarroResultLoader::ResultOutput out;
    out.values = &values;
    ASSERT_TRUE(loader.ReadNodalValues(read, out));
    ASSERT_EQ(values.GetCount(), nodeCount + 2);
    for (int n = 0; n < nodeCount + 2; ++n)
    {
        // The double gives node n the value n (node 1 undefined), times the factor.
        if (n == 1 || n >= nodeCount)
            EXPECT_TRUE(PZIsUndefined(values[n])) << n;
        else
            EXPECT_FLOAT_EQ(values[n], 2.5f * float(n)) << n;
    }
}

TEST_F(DatabaseCollaborators, UserCaseStoreNumbersItsCombinationsAndStoresTheirValues)
{
    Open();
    YarroUserCaseStore store(database->parts, [](int) { return false; });
    store.SetNextUserCaseNumber(400);
    ASSERT_TRUE(store.CreateUserCombination(2, "DISP", 3, kDisplacement, 40, 0, 0.0f, Ints({1, 3}),
                                            Floats({1.5f, -1.0f}), false, 1));
    // A source the model does not have: nothing is made.
    const int casesBefore = database->models.GetModel(2)->GetResultCaseCount();
    EXPECT_FALSE(store.CreateUserCombination(2, "NONE", 3, kDisplacement, 40, 0, 0.0f, Ints({1, 77}),
                                             Floats({1.0f, 1.0f}), false, 1));
    EXPECT_EQ(database->models.GetModel(2)->GetResultCaseCount(), casesBefore);
    EXPECT_EQ(database->models.FindCaseNumberByName(2, "NONE"), -1);
    ASSERT_TRUE(
        store.CreateUserCombination(2, "TWICE", 3, kDisplacement, 40, 0, 0.0f, Ints({2}), Floats({2.0f}), false, 1));

    PZYarroModel* model = database->models.GetModel(2);
    const int disp = database->models.FindCaseNumberByName(2, "DISP");
    const int twice = database->models.FindCaseNumberByName(2, "TWICE");
    EXPECT_EQ(disp, 400);
    EXPECT_GT(twice, disp);
    EXPECT_EQ(store.GetNextUserCaseNumber(), twice + 1);

    const struct
    {
        int caseId;
        std::vector<std::pair<int, float>> terms;
    } expected[] = {{disp, {{1, 1.5f}, {3, -1.0f}}}, {twice, {{2, 2.0f}}}};
    for (const auto& combination : expected)
    {
        PZYarroResultCase* rc = model->FindResultCase(combination.caseId);
        ASSERT_NE(rc, nullptr) << combination.caseId;
        EXPECT_EQ(rc->GetDefaultComponent(3, kDisplacement), 40);
        PZFloatArray values;
        ASSERT_EQ(
            database->modFile->ReadNodalValues(kDisplacement, 2, rc, 1.0f, values, nullptr, model->GetNodeCount()), 1);
        ASSERT_EQ(values.GetCount(), 6 * model->GetNodeCount());
        for (int n = 0; n < model->GetNodeCount(); ++n)
            for (int k = 0; k < 6; ++k)
            {
                float sum = 0.0f;
                for (const auto& [source, factor] : combination.terms)
                    sum += factor * NodeValue(source, n, k);
                EXPECT_FLOAT_EQ(values[6 * n + k], sum) << combination.caseId << " node " << n << " value " << k;
            }
    }
}

TEST_F(DatabaseCollaborators, StaticGeometryBuildsTheModelIntoTheStaticState)
{
    Open();
    EXPECT_EQ(StaticModel(), nullptr);
    ASSERT_TRUE(database->BuildStaticState(1));
    PZDataFEMModel* fem = StaticModel();
    ASSERT_NE(fem, nullptr);
    const PZDataFEMPart* part = fem->GetGeometry()->GetPart(0);
    ASSERT_EQ(part->GetNumNodes(), int(shape.nodes.size()));
    for (size_t n = 0; n < shape.nodes.size(); ++n)
        EXPECT_EQ(part->GetNodes()->GetCoordinates()[int(n)], shape.nodes[n]) << n;
    const PZDataFEMElements* elements = part->GetElements();
    ASSERT_EQ(elements->GetNumElements(), int(shape.elements.size()));
    for (size_t e = 0; e < shape.elements.size(); ++e)
    {
        ASSERT_EQ(elements->GetNumElementNodes(int(e)), int(shape.elements[e].size())) << e;
        EXPECT_EQ(elements->GetUserProperty(0, int(e)), shape.types[e]) << e;
        for (size_t k = 0; k < shape.elements[e].size(); ++k)
            EXPECT_EQ(elements->GetElementNodes(int(e))[k], shape.elements[e][k]) << e << " " << k;
    }
    // Built once: a second build of the same model keeps the first.
    ASSERT_TRUE(database->staticGeometry.EnsureStaticStateModel(2));
    EXPECT_EQ(StaticModel(), fem);
}

TEST_F(DatabaseCollaborators, ResultLoaderLoadsACaseIntoTheStaticState)
{
    Open();
    ASSERT_TRUE(database->BuildStaticState(2));
    YarroScanIndexTexts scanTexts(database->parts);
    YarroResultLoader loader(database->parts, scanTexts);
    // The double gives element values unscaled, so element results are loaded at factor 1.
    const struct
    {
        const char* what;
        int key;
        float factor;
        std::vector<float> expected;
    } rows[] = {
        {"SIGX at element nodes", PackResultKey(1, 2, kGStress, kSIGX), 1.0f,
         PerElementNode([](int e, int p) { return Value(1, e, p, 0); })},
        {"von Mises at element nodes", PackResultKey(2, 2, kGStress, kVONMISES), 1.0f,
         PerElementNode([](int e, int p) { return VonMises(2, e, p); })},
        {"SIGY averaged at the nodes", PackResultKey(1, 3, kGStress, kSIGX + 1), 1.0f,
         AveragedAtNodes([](int e, int p) { return Value(1, e, p, 1); })},
        // At Element average a reader gives one point per element (the double its first).
        {"SIGX per element", PackResultKey(3, 4, kGStress, kSIGX), 1.0f,
         PerElement([](int e) { return Value(3, e, 0, 0); })},
        {"displacement Y at nodes", PackResultKey(1, 3, kDisplacement, kDispX + 1), 0.5f,
         [&] {
             std::vector<float> out;
             for (size_t n = 0; n < shape.nodes.size(); ++n)
                 out.push_back(0.5f * NodeValue(1, int(n), 1));
             return out;
         }()},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        ASSERT_TRUE(Load(loader, row.key, row.factor));
        ExpectValues(Loaded(row.key), row.expected);
    }

    // With its case the displacement brings its vectors along, and the case's displacements
    // that deform the shown model.
    const int key = PackResultKey(1, 3, kDisplacement, kDispX);
    ASSERT_TRUE(Load(loader, key, 2.0f, 2, 1));
    const std::vector<PZVector> vectors =
        LoadedVectors(YarroKeyTables::kVectorResults, PackResultKey(1, 3, kDisplacement, 93));
    const std::vector<PZVector> displacements = LoadedVectors(YarroKeyTables::kDisplacements, 1);
    ASSERT_EQ(vectors.size(), shape.nodes.size());
    ASSERT_EQ(displacements.size(), shape.nodes.size());
    for (size_t n = 0; n < shape.nodes.size(); ++n)
    {
        const PZVector expected(2.0f * NodeValue(1, int(n), 0), 2.0f * NodeValue(1, int(n), 1),
                                2.0f * NodeValue(1, int(n), 2));
        EXPECT_EQ(vectors[n], expected) << n;
        EXPECT_EQ(displacements[n], expected) << n;
    }
}

TEST_F(DatabaseCollaborators, UserCaseStoreCombinesElementValuesOfAModelNoViewportShowed)
{
    Open();
    YarroUserCaseStore store(database->parts,
                             [this](int modelId) { return database->staticGeometry.EnsureStaticStateModel(modelId); });
    store.SetNextUserCaseNumber(500);
    YarroScanIndexTexts scanTexts(database->parts);
    YarroResultLoader loader(database->parts, scanTexts);
    const struct
    {
        const char* name;
        int type;  // 1 sum, 2 SRSS
        std::vector<std::pair<int, float>> terms;
    } rows[] = {
        {"SUM", 1, {{1, 2.0f}, {2, -0.5f}, {3, 1.0f}}},
        {"SRSS", 2, {{1, 2.0f}, {2, -0.5f}}},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        PZIntArray ids;
        PZFloatArray factors;
        for (const auto& [source, factor] : row.terms)
        {
            ids.AddGrow(source);
            factors.AddGrow(factor);
        }
        ASSERT_TRUE(
            store.CreateUserCombination(2, row.name, 2, kGStress, kSIGX, 0, 0.0f, ids, factors, false, row.type));
        // The store had the model built in the static state, which no viewport had shown.
        ASSERT_NE(StaticModel(), nullptr);
        const int caseId = database->models.FindCaseNumberByName(2, row.name);
        ASSERT_GE(caseId, 500);
        // Every tensor component is combined: SIGX and TAUXY as they are loaded.
        for (int v : {0, 3})
        {
            const int key = PackResultKey(caseId, 2, kGStress, kSIGX + v);
            ASSERT_TRUE(Load(loader, key, 1.0f));
            ExpectValues(Loaded(key), PerElementNode([&](int e, int p) {
                             double sum = 0.0;
                             for (const auto& [source, factor] : row.terms)
                             {
                                 const double term = double(factor) * Value(source, e, p, v);
                                 sum += row.type == 2 ? term * term : term;
                             }
                             return float(row.type == 2 ? std::sqrt(sum) : sum);
                         }));
        }
    }
}

TEST_F(DatabaseCollaborators, UserCaseStoreScansForTheExtremeOfTheSources)
{
    Open();
    YarroUserCaseStore store(database->parts,
                             [this](int modelId) { return database->staticGeometry.EnsureStaticStateModel(modelId); });
    store.SetNextUserCaseNumber(600);
    YarroScanIndexTexts scanTexts(database->parts);
    YarroResultLoader loader(database->parts, scanTexts);
    const float factors[3] = {1.0f, -1.5f, 0.5f};
    const struct
    {
        const char* name;
        int kind;
        std::function<bool(float, float)> better;
    } rows[] = {
        {"TRUE-MAX", 5, [](float a, float b) { return a > b; }},
        {"ABS-MIN", 9, [](float a, float b) { return std::fabs(a) < std::fabs(b); }},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(store.CreateUserScan(2, row.name, 2, kGStress, kSIGX, row.kind, Ints({1, 2, 3}),
                                         Floats({factors[0], factors[1], factors[2]}), Floats({0, 0, 0}),
                                         Ints({0, 0, 0}), false));
        const int key = PackResultKey(database->models.FindCaseNumberByName(2, row.name), 2, kGStress, kSIGX);
        ASSERT_TRUE(Load(loader, key, 1.0f));
        ExpectValues(Loaded(key), PerElementNode([&](int e, int p) {
                         float best = factors[0] * Value(1, e, p, 0);
                         for (int c = 2; c <= 3; ++c)
                             if (row.better(factors[c - 1] * Value(c, e, p, 0), best))
                                 best = factors[c - 1] * Value(c, e, p, 0);
                         return best;
                     }));
    }
}

TEST_F(DatabaseCollaborators, UserCaseStoreGivesSetsTheirVectorsTheLaterSetWinning)
{
    Open();
    YarroUserCaseStore store(database->parts, [](int) { return false; });
    store.SetNextUserCaseNumber(700);
    PZYarroModel* model = database->models.GetModel(2);
    for (const auto& [id, members] : {std::pair{7, std::vector<int>{1, 2, 3}}, std::pair{8, std::vector<int>{3, 4}}})
    {
        auto* set = new PZYarroSet;
        set->SetID(id);
        set->SetKind(1);
        for (int m : members)
            set->GetMembers().AddGrow(m);  // 1-based node numbers
        ASSERT_TRUE(model->AddNodeSet(set));
    }
    PZVectorArray given;
    given.AddGrow(PZVector(1, 2, 3));
    given.AddGrow(PZVector(4, 5, 6));
    ASSERT_TRUE(store.CreateUserVector(2, "UV", Ints({7, 8}), given));
    const int caseId = database->models.FindCaseNumberByName(2, "UV");
    ASSERT_EQ(caseId, 700);

    ASSERT_TRUE(database->BuildStaticState(2));
    YarroScanIndexTexts scanTexts(database->parts);
    YarroResultLoader loader(database->parts, scanTexts);
    const int key = PackResultKey(caseId, 3, kYarroUserVector, 87);
    ASSERT_TRUE(Load(loader, key, 1.0f));
    const std::vector<float> y = Loaded(key);
    const std::vector<PZVector> vectors =
        LoadedVectors(YarroKeyTables::kVectorResults, PackResultKey(caseId, 3, kYarroUserVector, 93));
    ASSERT_EQ(y.size(), shape.nodes.size());
    ASSERT_EQ(vectors.size(), shape.nodes.size());
    for (size_t n = 0; n < shape.nodes.size(); ++n)
    {
        SCOPED_TRACE(n);
        if (n > 3)
        {
            EXPECT_TRUE(PZIsUndefined(y[n]));
            continue;
        }
        const PZVector& v = n < 2 ? given[0] : given[1];
        EXPECT_FLOAT_EQ(y[n], v.y);
        EXPECT_EQ(vectors[n], v);
    }
}

}  // namespace
