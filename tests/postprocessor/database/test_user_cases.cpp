// User-derived cases on a small double of a results database (support/user_case_access.h): every
// combined, scanned or scaled value is recomputed here from the sources as the readers give them.
#include "postprocessor/access/PZYarroApplicationServices.h"
#include "postprocessor/access/FamilyElementTypes.h"
#include "postprocessor/access/ResultKeys.h"
#include "postprocessor/database/PZYarroDatabaseManager.h"
#include "postprocessor/access/PZYarroEvaluationSettings.h"
#include "postprocessor/access/PZYarroModFile.h"
#include "postprocessor/access/PZYarroModel.h"
#include "postprocessor/access/PZYarroResultCase.h"
#include "postprocessor/access/PZYarroSet.h"
#include "API/view/PZOAPIInstance.h"
#include "API/view/PZODisplayManager.h"
#include "API/core/PZOGeometricArrays.h"
#include "postprocessor/access/HYProgress.h"
#include "API/core/PZOStringArray.h"
#include "API/view/PZOViewManager.h"
#include "API/data/PZODataFEMGeometry.h"
#include "API/data/PZODataFEMModel.h"
#include "API/data/PZODataFEMPart.h"
#include "postprocessor/results/CTempStore.h"
#include "postprocessor/database/YarroDerivedCase.h"
#include "postprocessor/database/YarroUserCombinations.h"
#include "tests/postprocessor/database/mod_test_support.h"
#include "tests/support/results_reader_access.h"
#include "tests/support/user_case_access.h"
#include "API/view/PZOView.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace
{

// Keeps the information and error lines the operations show.
class MessageRecorder : public PZYarroApplicationServices
{
public:
    MessageRecorder() { m_previous = InstallApplicationServices(this); }
    ~MessageRecorder() override { InstallApplicationServices(m_previous); }
    void ShowErrorMessage(const PZString& text) override { errors.emplace_back(~text); }
    void ShowInfoMessage(const PZString& text, bool) override { infos.emplace_back(~text); }
    std::vector<std::string> errors, infos;

private:
    PZYarroApplicationServices* m_previous = nullptr;
};

class UserCases : public ::testing::Test
{
protected:
    void SetUp() override
    {
        instance = PZAPIInitTrovikAPI();
        ASSERT_NE(instance, nullptr);
        ASSERT_GE(instance->GetDisplayManager()->GetViewManager()->AddView(new PZView(1)), 0);
        std::string pattern = (std::filesystem::temp_directory_path() / "hesko-usercases-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        Reopen();
    }
    void TearDown() override
    {
        manager.reset();
        delete access;
        PZAPIExitTrovikAPI();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    // Opens the database again with a fresh manager: derived cases come back from the MOD store.
    void Reopen(int unreadCase = -1, int unreadElement = -1, int firstLevelModels = 1)
    {
        manager.reset();
        delete access;
        access = new UserCaseAccess;
        access->firstLevelModels = firstLevelModels;
        access->unreadCase = unreadCase;
        access->unreadElement = unreadElement;
        access->readsRanges = readsRanges;
        access->AddRowOfHexahedra(rowHexahedra);
        opened = access;
        manager = std::make_unique<PZYarroDatabaseManager>();
        manager->SetAccessFactory([this](int, int) -> PZYarroDBAccess* {
            PZYarroDBAccess* made = access;
            access = nullptr;
            return made;
        });
        PZStringArray files;
        files.AddGrow((folder + "/R1.HIN").c_str());
        ASSERT_TRUE(manager->Open(files, 0));
        ASSERT_TRUE(manager->ScanModFile());
        instance->GetDisplayManager()->GetViewManager()->SetActiveViewByID(1, false);
        ASSERT_TRUE(manager->SelectModel(2));
        manager->ComputeNextUserNumbers();
    }
    PZYarroModel* Model() { return manager->GetModel(2); }
    PZYarroResultCase* Case(int id) { return Model()->FindResultCase(id); }
    PZYarroResultCase* Named(const char* name) { return Case(manager->FindCaseNumberByName(2, name)); }
    int NodeCount() { return Model()->GetNodeCount(); }
    int ConnectCount(int modelId = 2)
    {
        return manager->GetResultFEMModel(modelId)->GetGeometry()->GetPart(0)->GetElements()->GetConnects().GetCount();
    }
    // The values per element node of a case as the element reader gives them (factor applied).
    std::vector<float> ElementValues(PZYarroResultCase* rc, int component, float factor = 1.0f,
                                     const PZYarroEvaluationSettings* with = nullptr, int position = 2,
                                     int attribute = kGStress, int modelId = 2)
    {
        PZYarroDatabaseManager::ResultRead read;
        read.viewModelId = read.modelId = modelId;
        read.resultCase = rc;
        read.position = position;
        read.attribute = attribute;
        read.component = component;
        read.settings = with ? with : &settings;
        PZFloatArray values;
        values.Resize(ConnectCount(modelId), -1, true);
        PZYarroDatabaseManager::ResultOutput out;
        out.values = &values;
        const bool read_ok = position == 3 ? manager->ReadNodalAveragedValues(read, out)
                                           : manager->ReadElementValues(read, out);
        EXPECT_TRUE(read_ok);
        // The double ignores the reader's factor: it is applied here, undefined values kept.
        std::vector<float> result(values.GetData(), values.GetData() + values.GetCount());
        for (float& v : result)
            if (!PZIsUndefined(v))
                v *= factor;
        return result;
    }
    // One value per element as the element-average reader gives it.
    std::vector<float> ElementAverages(PZYarroResultCase* rc, int component, int attribute)
    {
        PZYarroDatabaseManager::ResultRead read;
        read.viewModelId = read.modelId = 2;
        read.resultCase = rc;
        read.position = 4;
        read.attribute = attribute;
        read.component = component;
        read.settings = &settings;
        PZFloatArray values;
        values.Resize(manager->GetResultFEMModel(2)->GetGeometry()->GetPart(0)->GetElements()->GetNumElements(), -1,
                      true);
        PZYarroDatabaseManager::ResultOutput out;
        out.values = &values;
        EXPECT_TRUE(manager->ReadElementAverageValues(read, out));
        return std::vector<float>(values.GetData(), values.GetData() + values.GetCount());
    }
    std::vector<float> StoredNodes(PZYarroResultCase* rc, int attribute)
    {
        PZFloatArray values;
        EXPECT_EQ(manager->GetModFile()->ReadNodalValues(attribute, 2, rc, 1.0f, values, nullptr, NodeCount()), 1);
        return std::vector<float>(values.GetData(), values.GetData() + values.GetCount());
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
    bool Combine(const char* name, int position, int attribute, int component, PZIntArray ids, PZFloatArray factors,
                 int type = 1, bool extend = false, int kind = 0, float phase = 0.0f)
    {
        return manager->CreateUserCombination(2, name, position, attribute, component, kind, phase, ids, factors,
                                              extend, type);
    }
    int CaseCount() { return Model()->GetResultCaseCount(); }

    std::string folder;
    PZTrovikAPIInstance* instance = nullptr;
    UserCaseAccess* access = nullptr;
    UserCaseAccess* opened = nullptr;  // the access the manager holds
    bool readsRanges = false;          // given to the next access opened
    int rowHexahedra = 0;
    std::unique_ptr<PZYarroDatabaseManager> manager;
    PZYarroEvaluationSettings settings;
};

void ExpectNear(const std::vector<float>& actual, const std::vector<float>& expected, const char* what)
{
    ASSERT_EQ(actual.size(), expected.size()) << what;
    for (size_t i = 0; i < actual.size(); ++i)
    {
        if (PZIsUndefined(expected[i]))
        {
            EXPECT_TRUE(PZIsUndefined(actual[i])) << what << " slot " << i;
        }
        else
        {
            EXPECT_NEAR(actual[i], expected[i], 1e-4f * std::max(1.0f, std::fabs(expected[i])))
                << what << " slot " << i;
        }
    }
}

std::vector<float> Combined(const std::vector<std::vector<float>>& terms, bool srss)
{
    std::vector<float> out(terms[0].size(), 0.0f);
    for (size_t i = 0; i < out.size(); ++i)
    {
        double sum = 0.0;
        bool undefined = false;
        for (const auto& t : terms)
        {
            undefined = undefined || PZIsUndefined(t[i]);
            sum += srss ? double(t[i]) * t[i] : t[i];
        }
        out[i] = undefined ? kUndefined : float(srss ? std::sqrt(sum) : sum);
    }
    return out;
}

}  // namespace

TEST_F(UserCases, DerivedCaseRecordAndItsChecks)
{
    PZYarroResultCase* made = PZYarroCreateDerivedCase(*Model(), 700, "d", Ints({1, 4}), Floats({2, 3}), Floats({0.5f, 0.25f}),
                                                         Ints({7, 9}), true);
    ASSERT_NE(made, nullptr);
    std::unique_ptr<PZYarroResultCase> owned(made);
    EXPECT_EQ(made->GetID(), 700);
    EXPECT_EQ(made->GetCaseNumber(), 700);
    EXPECT_EQ(made->GetRunNumber(), 9999);
    EXPECT_EQ(made->GetModelId(), 2);
    EXPECT_EQ(made->GetKind(), 102);
    EXPECT_STREQ(~made->GetUserText(), "d");
    ASSERT_EQ(made->GetSourceCount(), 2);
    EXPECT_EQ(made->GetSourceCriterion(0), 0);   // a real source has no criterion
    EXPECT_EQ(made->GetSourceCriterion(1), 9);
    EXPECT_FLOAT_EQ(made->GetSourcePhase(1), 0.25f);
    EXPECT_TRUE(made->HasComponent(2, kGStress, 6));
    // Unequal lists and unknown sources give nothing.
    EXPECT_EQ(PZYarroCreateDerivedCase(*Model(), 701, "d", Ints({1, 2}), Floats({1}), Floats({0, 0}), Ints({0, 0}), false),
              nullptr);
    EXPECT_EQ(PZYarroCreateDerivedCase(*Model(), 701, "d", Ints({1, 99}), Floats({1, 1}), Floats({0, 0}), Ints({0, 0}), false),
              nullptr);
}

TEST_F(UserCases, SumsAndSrssAtElementsAndNodesSurviveReopening)
{
    const int first = manager->GetNextUserCaseNumber();
    ASSERT_TRUE(Combine("SUM", 2, kGStress, 6, Ints({1, 2, 3}), Floats({2.0f, -0.5f, 1.0f})));
    ASSERT_TRUE(Combine("SUM", 3, kGStress, 6, Ints({1, 2, 3}), Floats({2.0f, -0.5f, 1.0f}), 1, true));
    ASSERT_TRUE(Combine("SRSS", 2, kGStress, 6, Ints({1, 2}), Floats({2.0f, -0.5f}), 2));
    ASSERT_TRUE(Combine("DISP", 3, kDisplacement, 40, Ints({1, 3}), Floats({1.5f, -1.0f})));

    PZYarroResultCase* sum = Named("SUM");
    PZYarroResultCase* srss = Named("SRSS");
    ASSERT_NE(sum, nullptr);
    ASSERT_NE(srss, nullptr);
    EXPECT_EQ(sum->GetID(), first);
    EXPECT_EQ(srss->GetID(), first + 1);
    EXPECT_EQ(sum->GetDerivationKind(), 3);
    EXPECT_EQ(srss->GetDerivationKind(), 5);
    EXPECT_FALSE(srss->HasComponent(2, kGStress, 12));
    EXPECT_EQ(sum->GetRunNumber(), 9999);
    EXPECT_EQ(sum->GetKind(), 100);

    auto check = [&] {
        for (int component : {6, 9})
        {
            const std::vector<float> a = ElementValues(Case(1), component, 2.0f);
            const std::vector<float> b = ElementValues(Case(2), component, -0.5f);
            const std::vector<float> c = ElementValues(Case(3), component, 1.0f);
            ExpectNear(ElementValues(Named("SUM"), component), Combined({a, b, c}, false), "sum");
            ExpectNear(ElementValues(Named("SRSS"), component), Combined({a, b}, true), "srss");
            // At nodes the sum of the averaged tensors is the average of the sum.
            const std::vector<float> na = ElementValues(Case(1), component, 2.0f, nullptr, 3);
            const std::vector<float> nb = ElementValues(Case(2), component, -0.5f, nullptr, 3);
            const std::vector<float> nc = ElementValues(Case(3), component, 1.0f, nullptr, 3);
            ExpectNear(ElementValues(Named("SUM"), component, 1.0f, nullptr, 3), Combined({na, nb, nc}, false),
                       "nodal sum");
        }
        const std::vector<float> disp = StoredNodes(Named("DISP"), kDisplacement);
        ASSERT_EQ(int(disp.size()), 6 * NodeCount());
        for (int n = 0; n < NodeCount(); ++n)
            for (int k = 0; k < 6; ++k)
                EXPECT_FLOAT_EQ(disp[size_t(6 * n + k)], 1.5f * NodeValue(1, n, k) - NodeValue(3, n, k));
    };
    check();
    Reopen();
    ASSERT_NE(Named("SUM"), nullptr);
    EXPECT_TRUE(Named("SUM")->HasComponent(3, kGStress, 6));
    EXPECT_FALSE(Named("SRSS")->HasComponent(2, kGStress, 12));
    EXPECT_EQ(Named("DISP")->GetDefaultComponent(3, kDisplacement), 40);
    check();
}

TEST_F(UserCases, RefusedCombinationsCreateAndChangeNothing)
{
    ASSERT_TRUE(Combine("BASE", 2, kGStress, 6, Ints({1, 2}), Floats({1, 1})));
    const int cases = CaseCount();
    struct Refusal
    {
        const char* what;
        std::function<bool()> run;
    } refusals[] = {
        {"SRSS at nodes", [&] { return Combine("X", 3, kGStress, 6, Ints({1, 2}), Floats({1, 1}), 2); }},
        {"SRSS of G-STRAIN", [&] { return Combine("X", 2, kGStrain, 0, Ints({1, 2}), Floats({1, 1}), 2); }},
        {"two complex sources", [&] { return Combine("X", 2, kGStress, 6, Ints({4, 5}), Floats({1, 1})); }},
        {"pair extended again", [&] { return Combine("BASE", 2, kGStress, 7, Ints({1, 2}), Floats({1, 1}), 1, true); }},
        {"unknown source", [&] { return Combine("X", 2, kGStress, 6, Ints({1, 77}), Floats({1, 1})); }},
        {"position out of range", [&] { return Combine("X", 5, kGStress, 6, Ints({1, 2}), Floats({1, 1})); }},
    };
    for (const Refusal& refusal : refusals)
    {
        EXPECT_FALSE(refusal.run()) << refusal.what;
        EXPECT_EQ(CaseCount(), cases) << refusal.what;
        EXPECT_EQ(Named("BASE")->GetDefaultComponent(2, kGStress), 6) << refusal.what;
    }
    EXPECT_EQ(manager->FindCaseNumberByName(2, "X"), -1);
    Reopen();
    EXPECT_EQ(CaseCount(), cases);
}

TEST_F(UserCases, ComplexSourceAtItsPhaseAndAtThePhaseOfTheExtreme)
{
    const float phase = 0.7f;
    ASSERT_TRUE(Combine("AT", 2, kGStress, 6, Ints({4, 1}), Floats({1.0f, 2.0f}), 1, false, 0, phase));
    ASSERT_TRUE(Combine("PEAK", 2, kGStress, 6, Ints({4, 1}), Floats({1.0f, 2.0f}), 1, false, 5, 0.0f));
    ASSERT_TRUE(Combine("LOW", 2, kGStress, 6, Ints({4, 1}), Floats({1.0f, 2.0f}), 1, false, 9, 0.0f));
    const std::vector<float> real = ElementValues(Case(1), 6, 2.0f);
    PZYarroEvaluationSettings at = settings;
    at.linearKind = 0;
    at.phase = phase;
    ExpectNear(ElementValues(Named("AT"), 6), Combined({real, ElementValues(Case(4), 6, 1.0f, &at)}, false), "at phase");

    // The same float phase grid as the scans: the extreme of the sum per point.
    std::vector<float> peak(real.size(), kUndefined), low(real.size(), kUndefined);
    float step = settings.scanStep;
    ClampScanStep(&step);
    float theta = 0.0f;
    do
    {
        at.phase = theta;
        const std::vector<float> sum = Combined({real, ElementValues(Case(4), 6, 1.0f, &at)}, false);
        for (size_t i = 0; i < sum.size(); ++i)
        {
            if (PZIsUndefined(sum[i]))
                continue;
            if (PZIsUndefined(peak[i]) || sum[i] > peak[i])
                peak[i] = sum[i];
            if (PZIsUndefined(low[i]) || std::fabs(sum[i]) < std::fabs(low[i]))
                low[i] = sum[i];
        }
    } while (AdvanceScanPhase(&theta, step, false));
    ExpectNear(ElementValues(Named("PEAK"), 6), peak, "true maximum");
    ExpectNear(ElementValues(Named("LOW"), 6), low, "absolute minimum");
}

TEST_F(UserCases, ScansKeepTheExtremeAndWhichSourceGaveIt)
{
    const float factors[3] = {1.0f, -1.5f, 0.5f};
    struct Kind
    {
        int kind;
        std::function<bool(float, float)> better;
    } kinds[] = {
        {5, [](float a, float b) { return a > b; }},
        {7, [](float a, float b) { return std::fabs(a) > std::fabs(b); }},
        {8, [](float a, float b) { return a < b; }},
        {9, [](float a, float b) { return std::fabs(a) < std::fabs(b); }},
    };
    for (const Kind& k : kinds)
    {
        const std::string name = "SCAN" + std::to_string(k.kind);
        ASSERT_TRUE(manager->CreateUserScan(2, name.c_str(), 2, kGStress, 6, k.kind, Ints({1, 2, 3}),
                                            Floats({factors[0], factors[1], factors[2]}), Floats({0, 0, 0}),
                                            Ints({0, 0, 0}), false))
            << name;
        PZYarroResultCase* scan = Named(name.c_str());
        ASSERT_NE(scan, nullptr);
        EXPECT_EQ(scan->GetDerivationKind(), 2);
        EXPECT_TRUE(scan->HasComponent(2, 10, 60));
        // Values per element node against the sources.
        std::vector<std::vector<float>> sources;
        for (int c = 1; c <= 3; ++c)
            sources.push_back(ElementValues(Case(c), 6, factors[c - 1]));
        std::vector<float> expected = sources[0];
        for (size_t i = 0; i < expected.size(); ++i)
            for (int s = 1; s < 3; ++s)
                if (!PZIsUndefined(sources[size_t(s)][i]) && k.better(sources[size_t(s)][i], expected[i]))
                    expected[i] = sources[size_t(s)][i];
        ExpectNear(ElementValues(scan, 6), expected, name.c_str());
        // The scan index of every hexahedron point: the first source with the extreme SIGX.
        PZIntArray indices;
        PZFloatArray phases;
        int attribute = kGStress;
        ASSERT_EQ(manager->GetModFile()->ReadScanIndex(2, &attribute, 2, scan, indices, phases), 1);
        int at = 0;
        for (int e = 0; e < 5; ++e)
        {
            const int n = indices[at++];
            for (int l = 0; l < n; ++l, ++at)
            {
                if (e < 2)
                    continue;
                int best = 0;
                for (int s = 1; s < 3; ++s)
                    if (k.better(factors[s] * Value(s + 1, e, l, 0), factors[best] * Value(best + 1, e, l, 0)))
                        best = s;
                EXPECT_EQ(indices[at], best) << name << " element " << e << " point " << l;
            }
        }
        EXPECT_EQ(at, indices.GetCount());
    }
}

// Sources read slice by slice give the values and scan index of sources read whole, on both sides
// of every slice boundary and in the last, shorter slice.
TEST_F(UserCases, SourcesReadInSlicesCombineAndScanAsWholeOnes)
{
    rowHexahedra = 2 * kYarroSourceSliceElements + 37;
    const float sumFactors[3] = {2.0f, -0.5f, 1.0f}, scanFactors[3] = {1.0f, -1.5f, 0.5f};
    struct Made
    {
        std::vector<float> sum, scan;
        std::vector<int> index;
        std::vector<float> phases;
    } made[2];
    for (int sliced = 0; sliced < 2; ++sliced)
    {
        readsRanges = sliced == 1;
        Reopen();
        const std::string sum = sliced ? "SUM_SLICED" : "SUM_WHOLE", scan = sliced ? "SCAN_SLICED" : "SCAN_WHOLE";
        ASSERT_TRUE(Combine(sum.c_str(), 2, kGStress, 6, Ints({1, 2, 3}),
                            Floats({sumFactors[0], sumFactors[1], sumFactors[2]})));
        ASSERT_TRUE(manager->CreateUserScan(2, scan.c_str(), 2, kGStress, 6, 5, Ints({1, 2, 3}),
                                            Floats({scanFactors[0], scanFactors[1], scanFactors[2]}), Floats({0, 0, 0}),
                                            Ints({0, 0, 0}), false));
        // Three slices of each of the three sources, for the sum and for the scan.
        EXPECT_EQ(opened->rangeReads, sliced ? 2 * 3 * 3 : 0);
        made[sliced].sum = ElementValues(Named(sum.c_str()), 6);
        made[sliced].scan = ElementValues(Named(scan.c_str()), 6);
        PZIntArray indices;
        PZFloatArray phases;
        int attribute = kGStress;
        ASSERT_EQ(manager->GetModFile()->ReadScanIndex(2, &attribute, 2, Named(scan.c_str()), indices, phases), 1);
        made[sliced].index.assign(indices.GetData(), indices.GetData() + indices.GetCount());
        made[sliced].phases.assign(phases.GetData(), phases.GetData() + phases.GetCount());
    }
    EXPECT_EQ(made[1].sum, made[0].sum);
    EXPECT_EQ(made[1].scan, made[0].scan);
    EXPECT_EQ(made[1].index, made[0].index);
    EXPECT_EQ(made[1].phases, made[0].phases);

    std::vector<std::vector<float>> terms;
    for (int c = 1; c <= 3; ++c)
        terms.push_back(ElementValues(Case(c), 6, sumFactors[c - 1]));
    ExpectNear(made[1].sum, Combined(terms, false), "sliced sum");
    // A stored source is read in slices of the store's element block.
    ASSERT_TRUE(Combine("OF_STORED", 2, kGStress, 6, Ints({Named("SUM_SLICED")->GetID(), 1}), Floats({2.0f, 1.0f})));
    ExpectNear(ElementValues(Named("OF_STORED"), 6),
               Combined({ElementValues(Named("SUM_SLICED"), 6, 2.0f), ElementValues(Case(1), 6)}, false),
               "sum of a stored source");
    // The winner of every hexahedron corner around the slice boundaries, from the raw values.
    const int elements = 5 + rowHexahedra;
    std::vector<int> checked;
    for (int boundary : {kYarroSourceSliceElements, 2 * kYarroSourceSliceElements})
        for (int e : {boundary - 1, boundary})
            checked.push_back(e);
    checked.push_back(elements - 1);
    size_t at = 0;
    for (int e = 0; e < elements; ++e)
    {
        ASSERT_LT(at, made[1].index.size());
        const int n = made[1].index[at++];
        const bool check = std::find(checked.begin(), checked.end(), e) != checked.end();
        if (check)
        {
            EXPECT_EQ(n, 8) << "element " << e;
        }
        for (int l = 0; l < n; ++l, ++at)
        {
            if (!check)
                continue;
            int best = 0;
            for (int s = 1; s < 3; ++s)
                if (scanFactors[s] * Value(s + 1, e, l, 0) > scanFactors[best] * Value(best + 1, e, l, 0))
                    best = s;
            EXPECT_EQ(made[1].index[at], best) << "element " << e << " point " << l;
        }
    }
    EXPECT_EQ(at, made[1].index.size());
}

// A stored source whose later slice cannot be read (records of its last elements overwritten in
// the store's data file) fails the combination, as a whole read of it does, and the damage is
// told once.
TEST_F(UserCases, AStoredSourceDamagedInALaterSliceFailsTheCombination)
{
    rowHexahedra = 2 * kYarroSourceSliceElements + 5000;
    readsRanges = true;
    Reopen();
    ASSERT_TRUE(Combine("SUM", 2, kGStress, 6, Ints({1, 2}), Floats({1.0f, 1.0f})));
    // The sum's element block is the last and by far the largest block of the data file: the
    // records near its end are those of the last slice.
    std::string data;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (data.empty() || entry.file_size() > std::filesystem::file_size(data))
            data = entry.path().string();
    Bytes bytes = ReadPairFileBytes(data);
    ASSERT_GT(bytes.size(), size_t(1) << 20);
    std::fill(bytes.end() - 8192, bytes.end() - 4096, 0xFF);
    WritePairFileBytes(data, bytes);
    MessageRecorder messages;
    EXPECT_FALSE(Combine("OF_STORED", 2, kGStress, 6, Ints({Named("SUM")->GetID(), 1}), Floats({2.0f, 1.0f})));
    EXPECT_EQ(manager->FindCaseNumberByName(2, "OF_STORED"), -1);
    ASSERT_EQ(messages.errors.size(), 1u);
    EXPECT_NE(messages.errors[0].find(std::filesystem::path(data).filename().string()), std::string::npos)
        << messages.errors[0];
}

TEST_F(UserCases, ModelsNoViewportShowedAreDerivedLikeTheShownOne)
{
    // Two first-level models under model 1; only model 2 is shown, model 3's elements are not
    // built yet. Every element combination and scan over model 1 gives model 3 its values too.
    Reopen(-1, -1, 2);
    ASSERT_EQ(manager->GetResultFEMModel(3), nullptr);
    ASSERT_TRUE(manager->CreateUserCombination(1, "SUM", 2, kGStress, 6, 0, 0.0f, Ints({1, 2}), Floats({1, -1}),
                                               false, 1));
    ASSERT_TRUE(manager->CreateUserScan(1, "MAX", 2, kGStress, 6, 5, Ints({1, 2}), Floats({1, -1}), Floats({0, 0}),
                                        Ints({0, 0}), false));
    ASSERT_TRUE(manager->CreateUserCombinationForAllResults(1, "ALL", 0.0f, Ints({1, 2}), Floats({1, -1}), 1));
    for (int m : {2, 3})
    {
        PZYarroModel* model = manager->GetModel(m);
        const std::vector<float> a = ElementValues(model->FindResultCase(1), 6, 1.0f, nullptr, 2, kGStress, m);
        const std::vector<float> b = ElementValues(model->FindResultCase(2), 6, -1.0f, nullptr, 2, kGStress, m);
        std::vector<float> larger = a;
        for (size_t i = 0; i < larger.size(); ++i)
            if (!PZIsUndefined(b[i]) && (PZIsUndefined(larger[i]) || b[i] > larger[i]))
                larger[i] = b[i];
        const struct
        {
            const char* name;
            std::vector<float> expected;
        } cases[] = {{"SUM", Combined({a, b}, false)}, {"MAX", larger}, {"ALL", Combined({a, b}, false)}};
        for (const auto& c : cases)
        {
            PZYarroResultCase* rc = model->FindResultCase(manager->FindCaseNumberByName(m, c.name));
            ASSERT_NE(rc, nullptr) << c.name << " model " << m;
            EXPECT_TRUE(rc->HasAttribute(2, kGStress)) << c.name << " model " << m;
            ExpectNear(ElementValues(rc, 6, 1.0f, nullptr, 2, kGStress, m), c.expected, c.name);
        }
    }
}

TEST_F(UserCases, ShellStressPartScansFollowTheirInPlanePoints)
{
    // Membrane parts come from two points of a ply: each element node of a minimum scan shows
    // the smallest source part there. (The double's two surfaces are alike: no bending part.)
    const float factors[3] = {1.0f, -1.5f, 0.5f};
    for (int component : {22, 23})
    {
        const std::string name = "DSCAN" + std::to_string(component);
        ASSERT_TRUE(manager->CreateUserScan(2, name.c_str(), 2, kDStress, component, 8, Ints({1, 2, 3}),
                                            Floats({factors[0], factors[1], factors[2]}), Floats({0, 0, 0}),
                                            Ints({0, 0, 0}), false));
        std::vector<std::vector<float>> sources;
        for (int c = 1; c <= 3; ++c)
            sources.push_back(ElementValues(Case(c), component, factors[c - 1], nullptr, 2, kDStress));
        std::vector<float> expected = sources[0];
        bool laterWins = false;
        for (size_t i = 0; i < expected.size(); ++i)
            for (int s = 1; s < 3; ++s)
                if (!PZIsUndefined(sources[size_t(s)][i]) &&
                    (PZIsUndefined(expected[i]) || sources[size_t(s)][i] < expected[i]))
                {
                    expected[i] = sources[size_t(s)][i];
                    laterWins = true;
                }
        EXPECT_TRUE(laterWins) << name;
        ExpectNear(ElementValues(Named(name.c_str()), component, 1.0f, nullptr, 2, kDStress), expected, name.c_str());
    }
}

TEST_F(UserCases, ComplexScanSourceRecordsItsPhases)
{
    ASSERT_TRUE(manager->CreateUserScan(2, "CS", 2, kGStress, 6, 5, Ints({1, 4}), Floats({1, 1}), Floats({0, 0.3f}),
                                        Ints({0, 5}), false));
    PZIntArray indices;
    PZFloatArray phases;
    int attribute = kGStress;
    ASSERT_EQ(manager->GetModFile()->ReadScanIndex(2, &attribute, 2, Named("CS"), indices, phases), 1);
    ASSERT_EQ(indices.GetCount(), phases.GetCount());
    bool complexWins = false;
    for (int i = 0, at = 0; at < indices.GetCount(); ++i)
    {
        const int n = indices[at];
        EXPECT_FLOAT_EQ(phases[at], float(n));
        ++at;
        for (int l = 0; l < n; ++l, ++at)
        {
            // A real source has no phase; the complex one the phase of its own maximum.
            EXPECT_EQ(PZIsUndefined(phases[at]), indices[at] == 0) << i;
            complexWins = complexWins || indices[at] == 1;
        }
    }
    EXPECT_TRUE(complexWins);
}

TEST_F(UserCases, UndefinedTermsNeitherSumNorWinScans)
{
    Reopen(2, 3);   // case 2 cannot deliver element 3
    ASSERT_TRUE(Combine("SUM", 2, kGStress, 6, Ints({1, 2}), Floats({1, 1})));
    ASSERT_TRUE(Combine("SRSS", 2, kGStress, 6, Ints({1, 2}), Floats({1, 1}), 2));
    ASSERT_TRUE(manager->CreateUserScan(2, "SCAN", 2, kGStress, 6, 7, Ints({2, 1}), Floats({10, 1}), Floats({0, 0}),
                                        Ints({0, 0}), false));
    const PZIntArray& starts = manager->GetResultFEMModel(2)->GetGeometry()->GetPart(0)->GetElements()->GetElementStarts();
    const std::vector<float> sum = ElementValues(Named("SUM"), 6);
    const std::vector<float> srss = ElementValues(Named("SRSS"), 6);
    const std::vector<float> scan = ElementValues(Named("SCAN"), 6);
    const std::vector<float> one = ElementValues(Case(1), 6);
    for (int slot = starts[3]; slot < starts[4]; ++slot)
    {
        EXPECT_TRUE(PZIsUndefined(sum[size_t(slot)])) << slot;
        EXPECT_TRUE(PZIsUndefined(srss[size_t(slot)])) << slot;
        EXPECT_FLOAT_EQ(scan[size_t(slot)], one[size_t(slot)]) << slot;
    }
    EXPECT_FALSE(PZIsUndefined(sum[size_t(starts[2])]));
}

TEST_F(UserCases, ScalesOfComplexCasesAndOfScales)
{
    ASSERT_TRUE(manager->CreateScaledCase(2, "S1", 4, 2.0f));
    PZYarroResultCase* s1 = Named("S1");
    ASSERT_NE(s1, nullptr);
    EXPECT_EQ(s1->GetDerivationKind(), 1);
    EXPECT_TRUE(s1->IsComplex());
    EXPECT_FLOAT_EQ(s1->GetReferenceValue(), Case(4)->GetReferenceValue());
    EXPECT_TRUE(s1->HasComponent(3, kVelocity, 47));
    ASSERT_TRUE(manager->CreateScaledCase(2, "S2", s1->GetID(), 3.0f));
    PZYarroResultCase* s2 = Named("S2");
    ASSERT_EQ(s2->GetSourceCount(), 1);
    EXPECT_EQ(s2->GetSourceCase(0), 4);
    EXPECT_FLOAT_EQ(s2->GetSourceFactor(0), 6.0f);
    const int cases = CaseCount();
    EXPECT_FALSE(manager->CreateScaledCase(2, "S3", 1, 2.0f));   // a real case
    EXPECT_EQ(CaseCount(), cases);
    Reopen();
    ASSERT_NE(Named("S2"), nullptr);
    EXPECT_FLOAT_EQ(Named("S2")->GetSourceFactor(0), 6.0f);
    EXPECT_TRUE(Named("S2")->HasComponent(3, kVelocity, 47));
}

TEST_F(UserCases, UserVectorsTheLaterSetWins)
{
    auto addSet = [&](int id, std::initializer_list<int> members) {
        auto* set = new PZYarroSet;
        set->SetID(id);
        set->SetKind(1);
        for (int m : members)
            set->GetMembers().AddGrow(m);
        ASSERT_TRUE(Model()->AddNodeSet(set));
    };
    addSet(7, {1, 2, 3});   // members are 1-based node numbers of the model
    addSet(8, {3, 4});
    PZVectorArray vectors;
    vectors.AddGrow(PZVector(1, 2, 3));
    vectors.AddGrow(PZVector(4, 5, 6));
    ASSERT_TRUE(manager->CreateUserVector(2, "UV", Ints({7, 8}), vectors));
    PZYarroResultCase* uv = Named("UV");
    ASSERT_NE(uv, nullptr);
    EXPECT_TRUE(uv->HasComponent(3, 14, 85) && uv->HasComponent(3, 14, 88));
    PZVectorArray read;
    ASSERT_EQ(manager->GetModFile()->ReadUserVectors(2, uv, read, 1.0f, nullptr, NodeCount()), 1);
    EXPECT_FLOAT_EQ(read[1].x, 1.0f);
    EXPECT_FLOAT_EQ(read[2].x, 4.0f);
    EXPECT_FLOAT_EQ(read[3].z, 6.0f);
    EXPECT_TRUE(PZIsUndefined(read[4].x));
}

TEST_F(UserCases, OverallVelocityOverTwoBands)
{
    auto addSet = [&](int id) {
        auto* set = new PZYarroSet;
        set->SetID(id);
        set->SetKind(1);
        for (int n = 1; n < NodeCount(); ++n)
            set->GetMembers().AddGrow(n);
        ASSERT_TRUE(Model()->AddNodeSet(set));
    };
    addSet(9);
    PZVectorArray tipVector;
    tipVector.AddGrow(PZVector(0.5f, -1.0f, 2.0f));
    ASSERT_TRUE(manager->CreateUserVector(2, "TIP", Ints({9}), tipVector));
    const int tip = manager->FindCaseNumberByName(2, "TIP");
    ASSERT_TRUE(manager->CreateOverallVelocity(2, "OV", tip, Ints({1, 2, 3, 5}), Ints({2, 2}), Floats({2.0f, 0.5f})));
    const char* scans[] = {"OV_SCAN_X_1", "OV_SCAN_Y_1", "OV_SCAN_Z_1", "OV_SCAN_X_2", "OV_SCAN_Y_2", "OV_SCAN_Z_2"};
    for (const char* name : scans)
        EXPECT_NE(Named(name), nullptr) << name;
    const std::vector<float> normed = StoredNodes(Named("OV_NORM"), kVelocity);
    const std::vector<float> overall = StoredNodes(Named("OV"), kVelocity);
    // Band maxima by magnitude per axis: real band 1 (cases 1, 2), band 2 (3 and the complex 5
    // at the phase of its own absolute maximum).
    for (int n = 0; n < NodeCount(); ++n)
        for (int axis = 0; axis < 3; ++axis)
        {
            auto pick = [](float a, float b) { return std::fabs(b) > std::fabs(a) ? b : a; };
            const float band1 = pick(2.0f * NodeValue(1, n, axis), 2.0f * NodeValue(2, n, axis));
            const float re = NodeValue(5, n, axis), im = NodeValue(15, n, axis);
            const float band2 = pick(0.5f * NodeValue(3, n, axis), 0.5f * std::sqrt(re * re + im * im));
            const float expected = 0.70710677f * std::sqrt(band1 * band1 + band2 * band2);
            EXPECT_NEAR(normed[size_t(6 * n + axis)], expected, 2e-2f * expected) << n << " " << axis;
            const float add = n < NodeCount() - 1 ? (axis == 0 ? 0.5f : axis == 1 ? -1.0f : 2.0f) : 0.0f;
            EXPECT_NEAR(overall[size_t(6 * n + axis)], normed[size_t(6 * n + axis)] + add, 1e-4f) << n;
        }
}

TEST_F(UserCases, CombineAllTakesCombinableAttributesAndRecordsTheOthers)
{
    EXPECT_FALSE(manager->CreateUserCombinationForAllResults(2, "ALL2", 0.0f, Ints({1, 2}), Floats({1, 1}), 2));
    ASSERT_TRUE(manager->CreateUserCombinationForAllResults(2, "ALL", 0.0f, Ints({1, 2}), Floats({1, -1}), 1));
    PZYarroResultCase* all = Named("ALL");
    ASSERT_NE(all, nullptr);
    EXPECT_FALSE(all->IsExtendable());
    EXPECT_EQ(all->GetDefaultComponent(2, kGStress), 6);
    const std::vector<float> a = ElementValues(Case(1), 8);
    const std::vector<float> b = ElementValues(Case(2), 8, -1.0f);
    ExpectNear(ElementValues(all, 8), Combined({a, b}, false), "combine all");
    const std::vector<float> disp = StoredNodes(all, kDisplacement);
    EXPECT_FLOAT_EQ(disp[6], NodeValue(1, 1, 0) - NodeValue(2, 1, 0));
    Reopen();
    ASSERT_NE(Named("ALL"), nullptr);
    EXPECT_TRUE(Named("ALL")->HasAttribute(2, kPStress));   // derived attribute restored
    EXPECT_TRUE(Named("ALL")->HasAttribute(3, kVelocity));
}

TEST_F(UserCases, SrssOfShellStressPartsPerPlyAndComponent)
{
    MessageRecorder messages;
    ASSERT_TRUE(Combine("DS", 2, kDStress, 22, Ints({1, 2}), Floats({2.0f, -0.5f}), 2));
    PZYarroResultCase* ds = Named("DS");
    ASSERT_NE(ds, nullptr);
    EXPECT_FALSE(ds->HasComponent(2, kDStress, 30));
    ASSERT_EQ(messages.infos.size(), 1u);
    EXPECT_EQ(messages.infos[0], "Creating SRSS combination, memory usage estimate for model " +
                                     std::string(~Model()->GetName()) + ": " + std::to_string(36 * ConnectCount()) +
                                     " bytes");
    for (int c = 22; c <= 29; ++c)
    {
        const std::vector<float> a = ElementValues(Case(1), c, 2.0f, nullptr, 2, kDStress);
        const std::vector<float> b = ElementValues(Case(2), c, -0.5f, nullptr, 2, kDStress);
        std::vector<float> expected = Combined({a, b}, true);
        EXPECT_FALSE(PZIsUndefined(expected[0])) << c;
        PZFloatArray stored;
        ASSERT_EQ(manager->GetModFile()->ReadRecordValues(2, kDStress, c, 0, 2, ds, 1.0f, stored), 1) << c;
        ASSERT_EQ(stored.GetCount(), ConnectCount());
        // The shell's eight nodes; the other elements have no shell stress parts.
        for (int k = 0; k < 8; ++k)
        {
            EXPECT_NEAR(stored[k], expected[size_t(k)], 1e-4f * std::max(1.0f, expected[size_t(k)])) << c << " " << k;
        }
        EXPECT_TRUE(PZIsUndefined(stored[stored.GetCount() - 1]));
        // The element readers show the ply's sums as they are, element averages their mean.
        ExpectNear(ElementValues(ds, c, 1.0f, nullptr, 2, kDStress),
                   std::vector<float>(stored.GetData(), stored.GetData() + stored.GetCount()), "shown sums");
        double mean = 0.0;
        for (int k = 0; k < 8; ++k)
            mean += stored[k] / 8.0;
        const std::vector<float> averages = ElementAverages(ds, c, kDStress);
        EXPECT_NEAR(averages[0], float(mean), 1e-4f * std::max(1.0f, float(mean))) << c;
        EXPECT_TRUE(std::all_of(averages.begin() + 1, averages.end(), [](float v) { return PZIsUndefined(v); })) << c;
        const int key = PackResultKey(ds->GetID(), 2, kDStress, c);
        EXPECT_NEAR(manager->GetElementValue(0, 2, 2, key, settings), float(mean), 1e-4f * std::max(1.0f, float(mean)));
    }
    // Elements out of scope show nothing, at their nodes as in their average.
    const PZIntArray onlyLast = Ints({int(manager->GetResultFEMModel(2)->GetGeometry()->GetPart(0)->GetElements()
                                             ->GetNumElements()) - 1});
    for (bool averages : {false, true})
    {
        PZYarroDatabaseManager::ResultRead read;
        read.viewModelId = read.modelId = 2;
        read.resultCase = ds;
        read.position = averages ? 4 : 2;
        read.attribute = kDStress;
        read.component = 22;
        read.settings = &settings;
        read.scope = &onlyLast;
        PZFloatArray values;
        values.Resize(ConnectCount(), -1, true);
        values.Fill(0.0f);
        PZYarroDatabaseManager::ResultOutput out;
        out.values = &values;
        ASSERT_TRUE(averages ? manager->ReadElementAverageValues(read, out) : manager->ReadElementValues(read, out));
        EXPECT_TRUE(PZIsUndefined(values[0])) << averages;
    }
    PZIntArray firstLevel = Ints({2});
    EXPECT_TRUE(manager->LoadResult(kYarroStaticStateId, 2, firstLevel, -1, PackResultKey(ds->GetID(), 2, kDStress, 22),
                                    1, settings, -1, 1.0f));
    // A ply without sums has nothing to show.
    PZYarroEvaluationSettings secondPly = settings;
    secondPly.shellLayer = 1;
    PZYarroDatabaseManager::ResultRead read;
    read.viewModelId = read.modelId = 2;
    read.resultCase = ds;
    read.position = 2;
    read.attribute = kDStress;
    read.component = 22;
    read.settings = &secondPly;
    PZFloatArray values;
    values.Resize(ConnectCount(), -1, true);
    PZYarroDatabaseManager::ResultOutput out;
    out.values = &values;
    EXPECT_FALSE(manager->ReadElementValues(read, out));
}

// The sums of an SRSS of shell stress parts live in temporary stores: under a tiny memory limit
// they go to files (none can be made while $TMPDIR names no folder, and the combination fails),
// and give the very numbers they give in memory.
TEST_F(UserCases, SrssOfShellStressPartsSpillsToFilesUnderATinyMemoryLimit)
{
    const std::size_t before = CTempStore::GetMemoryLimit();
    const char* tmp = std::getenv("TMPDIR");
    const std::string savedTmp = tmp ? tmp : "";
    auto restoreTmp = [&] {
        if (tmp)
            setenv("TMPDIR", savedTmp.c_str(), 1);
        else
            unsetenv("TMPDIR");
    };
    MessageRecorder messages;
    CTempStore::SetMemoryLimit(std::size_t(1) << 30);
    ASSERT_TRUE(Combine("DS large", 2, kDStress, 22, Ints({1, 2}), Floats({2.0f, -0.5f}), 2));
    CTempStore::SetMemoryLimit(16);
    setenv("TMPDIR", "/nonexistent/folder/for/stores", 1);
    EXPECT_FALSE(Combine("DS nowhere", 2, kDStress, 22, Ints({1, 2}), Floats({2.0f, -0.5f}), 2));
    restoreTmp();
    const bool tiny = Combine("DS tiny", 2, kDStress, 22, Ints({1, 2}), Floats({2.0f, -0.5f}), 2);
    CTempStore::SetMemoryLimit(before);
    ASSERT_TRUE(tiny);
    PZYarroResultCase* large = Named("DS large");
    PZYarroResultCase* small = Named("DS tiny");
    ASSERT_NE(large, nullptr);
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(Named("DS nowhere"), nullptr);
    for (int c = 22; c <= 29; ++c)
    {
        PZFloatArray inMemory, inFile;
        ASSERT_EQ(manager->GetModFile()->ReadRecordValues(2, kDStress, c, 0, 2, large, 1.0f, inMemory), 1) << c;
        ASSERT_EQ(manager->GetModFile()->ReadRecordValues(2, kDStress, c, 0, 2, small, 1.0f, inFile), 1) << c;
        ASSERT_EQ(inMemory.GetCount(), inFile.GetCount());
        EXPECT_FALSE(PZIsUndefined(inMemory[0])) << c;
        for (int k = 0; k < inMemory.GetCount(); ++k)
            EXPECT_EQ(std::memcmp(&inMemory[k], &inFile[k], sizeof(float)), 0) << c << " " << k;
    }
}

TEST(SrssEstimate, LargeModelsArePrintedInFull)
{
    EXPECT_EQ(std::string(~MakeSrssEstimateMessage("M", 100, 1000000)),
              "Creating SRSS combination, memory usage estimate for model M: 3600000000 bytes");
}

TEST_F(UserCases, ScanIndexIsOfferedAndShownAfterReopening)
{
    ASSERT_TRUE(manager->CreateUserScan(2, "SC", 2, kGStress, 6, 5, Ints({1, 2}), Floats({1, 1}), Floats({0, 0}),
                                        Ints({0, 0}), false));
    ASSERT_TRUE(manager->CreateUserScan(2, "RP", 0, kGStress, 6, 5, Ints({1, 4}), Floats({1, 1}), Floats({0, 0}),
                                        Ints({0, 5}), false));
    Reopen();
    PZYarroResultCase* scan = Named("SC");
    ASSERT_NE(scan, nullptr);
    EXPECT_TRUE(scan->HasComponent(2, 10, 60));
    PZIntArray firstLevel = Ints({2});
    for (const char* name : {"SC", "RP"})
    {
        const int position = Named(name)->HasComponent(0, 10, 60) ? 0 : 2;
        for (int component : {6, 60})
        {
            const int attribute = component == 60 ? 10 : kGStress;
            EXPECT_TRUE(manager->LoadResult(kYarroStaticStateId, 2, firstLevel, -1,
                                            PackResultKey(Named(name)->GetID(), position, attribute, component), 1,
                                            settings, -1, 1.0f))
                << name << " " << component;
        }
    }
    // Per element node: the source's number and its text.
    PZIntArray indices;
    PZFloatArray phases;
    int attribute = kGStress;
    ASSERT_EQ(manager->GetModFile()->ReadScanIndex(2, &attribute, 2, scan, indices, phases), 1);
    PZYarroDatabaseManager::ResultRead read;
    read.viewModelId = read.modelId = 2;
    read.resultCase = scan;
    read.position = 2;
    read.attribute = 10;
    read.component = 60;
    read.settings = &settings;
    PZFloatArray values;
    values.Resize(ConnectCount(), -1, true);
    PZStringArray texts;
    PZYarroDatabaseManager::ResultOutput out;
    out.values = &values;
    out.texts = &texts;
    ASSERT_TRUE(manager->ReadElementMiscValues(read, out));
    const PZIntArray& starts = manager->GetResultFEMModel(2)->GetGeometry()->GetPart(0)->GetElements()->GetElementStarts();
    const int* order = GetElementTypeNodeOrder(kHex8);
    int at = 0;
    for (int e = 0; e < 5; ++e)
    {
        const int n = indices[at];
        if (e >= 2)
        {
            for (int k = 0; k < 8; ++k)
            {
                const int source = indices[at + 1 + (order ? order[k] : k)];
                EXPECT_FLOAT_EQ(values[starts[e] + k], float(source + 1)) << e << " " << k;
                EXPECT_EQ(std::string(~texts[starts[e] + k]).rfind("Run 1, Result case " + std::to_string(source + 1), 0),
                          0u)
                    << ~texts[starts[e] + k];
            }
        }
        at += 1 + n;
    }
}

namespace
{
// Records what the progress objects show.
class ProgressRecorder : public HYProgressDisplay
{
public:
    ProgressRecorder() { HYProgress::SetDisplay(this); }
    ~ProgressRecorder() override { HYProgress::SetDisplay(nullptr); }
    void ShowProgress() override {}
    void HideProgress() override {}
    void SetPercent(int percent) override { percents.push_back(percent); }
    void SetStatusText(const PZString& text) override { texts.emplace_back(~text); }
    std::vector<int> percents;
    std::vector<std::string> texts;
};
}  // namespace

TEST_F(UserCases, ProgressSharesOrCountsTheFirstLevelModels)
{
    for (int models : {2, 51})
    {
        Reopen(-1, -1, models);
        ProgressRecorder progress;
        ASSERT_TRUE(manager->CreateUserCombination(1, "SUM", 3, kDisplacement, 40, 0, 0.0f, Ints({1, 2}),
                                                   Floats({1, 1}), false, 1));
        ASSERT_FALSE(progress.texts.empty());
        EXPECT_EQ(progress.texts[0], "Creating user combination\"SUM\"...");
        for (int m = 2; m <= models + 1; ++m)
            EXPECT_NE(manager->GetModel(m)->FindResultCase(manager->FindCaseNumberByName(m, "SUM")), nullptr) << m;
        if (models == 51)
        {
            // Beyond 50 models the bar counts models: model k of 51 shows k * 100 / 51.
            std::vector<int> expected;
            for (int k = 0; k < models; ++k)
                expected.push_back(k * 100 / models);
            EXPECT_EQ(progress.percents, expected);
        }
        else
        {
            EXPECT_TRUE(std::is_sorted(progress.percents.begin(), progress.percents.end()));
            // Each model reports within its half of the bar.
            EXPECT_TRUE(std::any_of(progress.percents.begin(), progress.percents.end(), [](int p) { return p < 50; }));
            EXPECT_TRUE(std::any_of(progress.percents.begin(), progress.percents.end(), [](int p) { return p > 50; }));
            EXPECT_LE(progress.percents.back(), 100);
        }
        progress.texts.clear();
        ASSERT_TRUE(manager->CreateUserScan(1, "SCAN", 3, kDisplacement, 40, 7, Ints({1, 2}), Floats({1, 1}),
                                            Floats({0, 0}), Ints({0, 0}), false));
        EXPECT_EQ(progress.texts[0], "Creating user scan \"SCAN\" for model \"" +
                                         std::string(~manager->GetModel(2)->GetName()) + "\"");
    }
}

TEST_F(UserCases, FullStoreIndexStopsEachOperationWithItsMessage)
{
    // A version-1 pair keeps its index inside the data file, with room for 833 entries only.
    ModBuilder(1).Write(~manager->GetModFile()->GetModPath(), ~manager->GetModFile()->GetIndexPath());
    Reopen();
    ASSERT_TRUE(Combine("BASE", 2, kGStress, 6, Ints({1, 2}), Floats({1, 1})));
    const std::vector<float> base = ElementValues(Named("BASE"), 6);
    PZYarroModFile* mod = manager->GetModFile();
    ASSERT_EQ(mod->OpenForUpdate(), 1);
    int filler = 100000;
    while (mod->AppendIndexEntry(1004, ++filler, 8) == 1)
    {
    }
    mod->Close();
    const int cases = CaseCount();

    const std::string full = "MOD file index is full; ";
    struct Operation
    {
        const char* what;
        std::function<bool()> run;
        std::string message;
    } operations[] = {
        {"sum at elements", [&] { return Combine("X", 2, kGStress, 6, Ints({1, 2}), Floats({1, 1})); },
         "user combination could not be written"},
        {"sum of displacements", [&] { return Combine("X", 3, kDisplacement, 40, Ints({1, 3}), Floats({1, 1})); },
         "user combination could not be written"},
        {"SRSS", [&] { return Combine("X", 2, kGStress, 6, Ints({1, 2}), Floats({1, 1}), 2); },
         "user combination could not be written"},
        {"extended sum", [&] { return Combine("BASE", 3, kGStress, 6, Ints({1, 2}), Floats({1, 1}), 1, true); },
         "user combination could not be written"},
        {"scan at elements",
         [&] {
             return manager->CreateUserScan(2, "X", 2, kGStress, 6, 5, Ints({1, 2}), Floats({1, 1}), Floats({0, 0}),
                                            Ints({0, 0}), false);
         },
         "user scan could not be written"},
        {"scan of displacements",
         [&] {
             return manager->CreateUserScan(2, "X", 3, kDisplacement, 40, 7, Ints({1, 2}), Floats({1, 1}),
                                            Floats({0, 0}), Ints({0, 0}), false);
         },
         "user scan could not be written"},
        {"scale", [&] { return manager->CreateScaledCase(2, "X", 4, 2.0f); }, "user scale could not be written"},
        {"user vector",
         [&] {
             if (!Model()->FindNodeSet(7))
             {
                 auto* set = new PZYarroSet;
                 set->SetID(7);
                 set->SetKind(1);
                 set->GetMembers().AddGrow(1);
                 if (!Model()->AddNodeSet(set))
                     return true;
             }
             PZVectorArray vectors;
             vectors.AddGrow(PZVector(1, 2, 3));
             return manager->CreateUserVector(2, "X", Ints({7}), vectors);
         },
         "user vector could not be written"},
        {"normed case",
         [&] { return manager->CreateNormedCase(2, "X", kVelocity, Ints({1}), Ints({2}), Ints({3})); },
         "normed case could not be written"},
        {"tip-vortex sum", [&] { return manager->CreateTipVortexSum(2, "X", kVelocity, 1, 2); },
         "case could not be written"},
        {"combine all",
         [&] { return manager->CreateUserCombinationForAllResults(2, "X", 0.0f, Ints({1, 2}), Floats({1, 1}), 1); },
         "user combination could not be written"},
    };
    for (const Operation& operation : operations)
    {
        MessageRecorder messages;
        EXPECT_FALSE(operation.run()) << operation.what;
        ASSERT_FALSE(messages.errors.empty()) << operation.what;
        for (const std::string& error : messages.errors)
            EXPECT_EQ(error, full + operation.message) << operation.what;
        EXPECT_EQ(CaseCount(), cases) << operation.what;
        EXPECT_EQ(manager->FindCaseNumberByName(2, "X"), -1) << operation.what;
    }
    // The extended case is as it was: the new pair neither offered nor given a component.
    EXPECT_FALSE(Named("BASE")->HasAttribute(3, kGStress));
    EXPECT_EQ(Named("BASE")->GetDefaultComponent(3, kGStress), -1);
    Reopen();
    EXPECT_EQ(CaseCount(), cases);
    EXPECT_EQ(manager->FindCaseNumberByName(2, "X"), -1);
    ASSERT_NE(Named("BASE"), nullptr);
    EXPECT_FALSE(Named("BASE")->HasAttribute(3, kGStress));
    ExpectNear(ElementValues(Named("BASE"), 6), base, "base after the failed operations");
}

TEST_F(UserCases, CombineAllShowsEachModelInItsShareOfTheBar)
{
    Reopen(-1, -1, 2);
    ASSERT_TRUE(manager->SelectModel(1));   // both models' elements in the static state
    // The percentages shown after each model's message, by model.
    class PerModel : public ProgressRecorder
    {
    public:
        void SetPercent(int percent) override
        {
            if (!texts.empty())
                byModel[texts.size() - 1].push_back(percent);
        }
        std::map<size_t, std::vector<int>> byModel;
    } progress;
    ASSERT_TRUE(manager->CreateUserCombinationForAllResults(1, "ALL", 0.0f, Ints({1, 2}), Floats({1, -1}), 1));
    ASSERT_EQ(progress.texts.size(), 2u);
    for (size_t k = 0; k < 2; ++k)
    {
        EXPECT_EQ(progress.texts[k], "Creating user combination\"ALL\" for all results. Model \"" +
                                         std::string(~manager->GetModel(int(k) + 2)->GetName()) + "\"");
        const std::vector<int>& shown = progress.byModel[k];
        ASSERT_FALSE(shown.empty()) << k;
        EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end())) << k;
        EXPECT_GE(shown.front(), int(50 * k)) << k;
        EXPECT_LE(shown.back(), int(50 * (k + 1))) << k;
        // The element attributes share the model's half: the last one ends near its end.
        EXPECT_GE(shown.back(), int(50 * k) + 25) << k;
        EXPECT_NE(manager->GetModel(int(k) + 2)->FindResultCase(manager->FindCaseNumberByName(int(k) + 2, "ALL")),
                  nullptr);
    }
}
